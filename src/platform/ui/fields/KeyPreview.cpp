#include "fields/KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

KeyPreview::KeyPreview(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !window_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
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
