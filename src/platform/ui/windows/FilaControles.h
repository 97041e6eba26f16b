#pragma once
#include <QList>
#include <QPoint>
#include <QSize>
#include <functional>

class QWidget;

// Placement of controls whose size comes from their captions, for the windows laid out by hand
// (in twips, as the suite designed them): a caption is never cut, whatever font the desktop
// gives, and controls placed in a row never lie over each other.
namespace FilaControles {

// The size a control needs: for a control with a caption (button, label, check box, group,
// tool bar, combo box showing its entries) at least its size hint; an input box keeps its designed width. Never less than the
// control was sized to (a control never sized counts from its size hint).
QSize tamanoNecesario(const QWidget* w);

// Places the visible controls left to right from `inicio`, each at the size it needs, with
// `separacion` pixels between them; a control that would pass `derecha(arriba of its row)`
// starts a new row below the tallest of the row before. Returns the bottom of the last row
// (inicio.y() when no control is visible).
int fluir(const QList<QWidget*>& controles, QPoint inicio, const std::function<int(int)>& derecha,
          int separacion);

// The width a window needs for its title bar to show the whole caption beside the window's
// icon and its buttons (about 128 pixels on the desktops in use), in the application's font in
// bold, as title bars draw it.
int anchoParaTitulo(const QWidget* ventana);

// The same as one row at `inicio` that never wraps. Returns the right edge of the last control.
int enFila(const QList<QWidget*>& controles, QPoint inicio, int separacion);

}  // namespace FilaControles
