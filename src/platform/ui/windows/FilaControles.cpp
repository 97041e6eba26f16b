/*
 * Sizes and places hand-laid controls: both row functions take each control's size from the same
 * measurement, then set its geometry at once, so list order is screen order.
 */
#include "windows/FilaControles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QWidget>

namespace FilaControles {

QSize tamanoNecesario(const QWidget* w) {
    const QSize pista = w->sizeHint();
    // A control only moved, never sized, has Qt's default size, which says nothing.
    const QSize actual = w->testAttribute(Qt::WA_Resized) ? w->size() : pista;
    const bool conTexto = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
                          qobject_cast<const QGroupBox*>(w) || qobject_cast<const QToolBar*>(w) ||
                          qobject_cast<const QComboBox*>(w);
    const int ancho = conTexto ? qMax(actual.width(), pista.width()) : actual.width();
    // The height grows to the hint even for an input box, whose width stays as designed.
    return {ancho, qMax(actual.height(), pista.height())};
}

int fluir(const QList<QWidget*>& controles, QPoint inicio, const std::function<int(int)>& derecha,
          int separacion) {
    int x = inicio.x();
    int arriba = inicio.y();
    int fondo = inicio.y();
    bool filaVacia = true;
    for (QWidget* w : controles) {
        // Tests isHidden(), not isVisible(), so children of a window not yet shown are still
        // placed.
        if (!w || w->isHidden()) continue;
        const QSize t = tamanoNecesario(w);
        // The first control is placed even when too wide, so no row stays empty. With inicio
        // (0,0), separacion 6 and a right limit of 100, widths 60 and 50 at height 20 wrap: 66 +
        // 50 passes 100, so the second goes to (0,26).
        if (!filaVacia && x + t.width() > derecha(arriba)) {
            x = inicio.x();
            arriba = fondo + separacion;
        }
        w->setGeometry(x, arriba, t.width(), t.height());
        x += t.width() + separacion;
        fondo = qMax(fondo, arriba + t.height());
        filaVacia = false;
    }
    return fondo;
}

int anchoParaTitulo(const QWidget* ventana) {
    QFont titulo = QApplication::font();
    titulo.setBold(true);  // as title bars draw it
    return QFontMetrics(titulo).horizontalAdvance(ventana->windowTitle()) + 128;
}

int enFila(const QList<QWidget*>& controles, QPoint inicio, int separacion) {
    int x = inicio.x();
    int derecha = inicio.x();
    for (QWidget* w : controles) {
        if (!w || w->isHidden()) continue;
        const QSize t = tamanoNecesario(w);
        w->setGeometry(x, inicio.y(), t.width(), t.height());
        // Kept apart from x so the result excludes the trailing gap; with nothing placed it stays
        // inicio.x().
        derecha = x + t.width();
        x = derecha + separacion;
    }
    return derecha;
}

}  // namespace FilaControles
