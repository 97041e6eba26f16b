/*
 * Styles a label as a link and turns a left-button release over it into its click signal.
 */
#include "mailbox/EtiquetaEnlace.h"

#include <QMouseEvent>

EtiquetaEnlace::EtiquetaEnlace(QWidget* parent) : QLabel(parent) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    setCursor(Qt::PointingHandCursor);
    // It shows attachment names as the sender wrote them.
    setTextFormat(Qt::PlainText);
}

void EtiquetaEnlace::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the label emits nothing, so a press can be abandoned by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT clicked();
}
