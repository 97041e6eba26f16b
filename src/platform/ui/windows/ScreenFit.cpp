#include "windows/ScreenFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QMargins marginsOf(const QWidget* w) { return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins(); }

// The frame the desktop gives the window: its own once the desktop has told it, else that of
// another window already shown (the desktop frames them alike).
QMargins frameOf(QWidget* w) {
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    // A window never shown has no window of the desktop yet, so no frame to read.
    if (!w->windowHandle()) w->winId();
    const QMargins own = marginsOf(w);
    if (!own.isNull()) return own;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint))
            if (const QMargins m = marginsOf(other); !m.isNull()) return m;
    return own;
}

}  // namespace

namespace ScreenFit {

void keepOnScreen(QWidget* window) {
    if (!window || !window->isWindow() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size()) window->resize(size);
    // A window's position is its frame's: the frame is what must lie inside.
    const QSize outer = size.grownBy(frame);
    const QPoint at = window->pos();
    const int x = qMax(area.left(), qMin(at.x(), area.right() + 1 - outer.width()));
    const int y = qMax(area.top(), qMin(at.y(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != at) window->move(x, y);
}

}  // namespace ScreenFit
