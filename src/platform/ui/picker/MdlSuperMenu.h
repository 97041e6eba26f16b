#pragma once
#include <QPoint>
#include <QString>

class QWidget;
class FrmSuperMenu;

// Opening the drop-down picker (FrmSuperMenu) under a control of `owner` and waiting for the
// choice. `debajo` is where the drop-down's top-left corner goes, in `owner`'s pixels (the
// control's left edge and bottom). While it is open, the keys of the focused control steer it
// (Down, Up, Enter; Escape dismisses) and reach neither the control nor the window's key
// handling or shortcuts; anything else the owner does (a click anywhere in its window, which
// then does not act, a move, losing the focus, closing) dismisses it. A dismissed picker gives
// "no choice". One picker at a time: a second opening while one is open gives "no choice" at
// once.
namespace MdlSuperMenu {

// The table size: true with `columnas` and `filas` when one was chosen.
bool MenuTabla(QWidget* owner, const QPoint& debajo, int& columnas, int& filas);
// The colour, 0x00BBGGRR ("Automático" gives 0; "Más Colores..." asks the colour dialog);
// -1 when nothing was chosen.
long MenuColor(QWidget* owner, const QPoint& debajo);
// The font name; "" when nothing was chosen.
QString MenuFuente(QWidget* owner, const QPoint& debajo);
// The size 1 to 7; 0 when nothing was chosen.
long MenuTamanio(QWidget* owner, const QPoint& debajo);

// The picker open now (nullptr when none), for the tests that drive it.
FrmSuperMenu* abierto();

}  // namespace MdlSuperMenu
