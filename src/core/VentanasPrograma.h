#pragma once
#include <QString>
#include <functional>

class QWidget;

// The windows the start-up opens belong to later subsystems; each registers a factory here at
// program start, so the core reaches them without depending on them.
namespace VentanasPrograma {
using Fabrica = std::function<QWidget*()>;
void registrar(const QString& nombre, Fabrica fabrica);
// Shows the window without waiting. A window whose subsystem is not in this build shows a
// stand-in with its name and caption that says so.
QWidget* mostrar(const QString& nombre);
}  // namespace VentanasPrograma
