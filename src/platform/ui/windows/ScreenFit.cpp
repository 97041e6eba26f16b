#include "windows/ScreenFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

QMargins marginsOf(const QWidget* w) { return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins(); }

// The frame the desktop gives the window: its own once the desktop has told it, else that of
// another window already shown (the desktop frames them alike); none while no window has been
// framed yet.
std::optional<QMargins> frameOf(QWidget* w) {
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) return QMargins();
    // A window never shown has no window of the desktop yet, so no frame to read.
    if (!w->windowHandle()) w->winId();
    if (const QMargins own = marginsOf(w); !own.isNull()) return own;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && !other->windowFlags().testFlag(Qt::FramelessWindowHint))
            if (const QMargins m = marginsOf(other); !m.isNull()) return m;
    return std::nullopt;
}

}  // namespace

namespace ScreenFit {

void keepOnScreen(QWidget* window) {
    if (!window || !window->isWindow() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Where the frame is known, a window's position is its frame's: the frame is what must lie
    // inside. Where it is not, the position is taken as the window's own with a desktop's frame
    // around it, and the window is kept where a frame would fit either way (the desktop may
    // place the frame where the window was asked to be): no title bar goes above the screen.
    const std::optional<QMargins> known = frameOf(window);
    const QMargins frame = known ? *known : kAssumedFrame + QMargins(0, 0, kAssumedFrame.left(), kAssumedFrame.top());
    const QPoint inside = known ? QPoint() : QPoint(frame.left(), frame.top());
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size()) window->resize(size);
    const QSize outer = size.grownBy(frame);
    const QPoint at = window->pos() - inside;
    const int x = qMax(area.left(), qMin(at.x(), area.right() + 1 - outer.width()));
    const int y = qMax(area.top(), qMin(at.y(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != at) window->move(QPoint(x, y) + inside);
}

}  // namespace ScreenFit
