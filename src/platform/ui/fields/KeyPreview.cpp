#include "fields/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Qt hands the application's filters events for objects in the middle of their destruction (the
// engine's view item as the engine destroys it, after a page's renderer ended): whether one is a
// widget is read as Qt itself reads it, a flag of QObject. The sanitizer's check of the dynamic
// type takes that call for a fault, since the dying object's type is the engine's own, whose
// type information it cannot see.
__attribute__((no_sanitize("vptr"))) bool esWidget(const QObject* o) { return o->isWidgetType(); }

}  // namespace

KeyPreview::KeyPreview(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !window_) return false;
    if (!watched || !esWidget(watched)) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) return false;
    // A key not taken by a control travels up to its parents as the same event: it is seen
    // once, at the control it was sent to.
    const bool travelling = event == lastEvent_ && lastReceiver_ && widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_);
    lastEvent_ = event;
    lastReceiver_ = widget;
    if (travelling) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int code = key->key();
    Q_EMIT keyDown(&code, key->modifiers());
    return code == 0;
}
