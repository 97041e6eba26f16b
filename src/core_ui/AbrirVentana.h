#pragma once
#include <QString>

class QWidget;

namespace Registro {

// Shows the window of that name without waiting and gives it. A window without `abrir`, or a
// name nobody registered, shows the stand-in (captioned with the registered caption, else the
// name), which is deleted when closed.
QWidget* abrirVentana(const QString& nombre);

}  // namespace Registro
