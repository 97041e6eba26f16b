#pragma once
#include <QString>

class MotorWeb;
class QLabel;
class QWidget;

// Loads the browser engine's plugin once for the process. The plugin is looked for in
// $BUZON_MOTOR_WEB (a file), then in ../lib/buzon beside the program's folder (the build tree
// and an installed program alike).
namespace CargaMotorWeb {

// The engine, or nullptr when it cannot be loaded (`error()` says why, in Spanish).
MotorWeb* motor();
// Whether the plugin is already loaded (nothing is loaded to answer).
bool cargado();
QString error();
// What a pane shows in place of the engine that could not be loaded: `error()`, as plain text,
// in a label of `padre` named "fallaMotorWeb".
QLabel* etiquetaFalla(QWidget* padre);

}  // namespace CargaMotorWeb
