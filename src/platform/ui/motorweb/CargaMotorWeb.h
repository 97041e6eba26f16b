#pragma once
#include <QString>

class MotorWeb;

// Loads the browser engine's plugin once for the process. The plugin is looked for in
// $BUZON_MOTOR_WEB (a file), then in ../lib/buzon beside the program's folder (the build tree
// and an installed program alike).
//
// Chromium ends the whole process, with no word on screen, where its sandbox cannot start: as
// root, or where unprivileged user namespaces are forbidden. Those are looked for before the
// plugin is loaded; where one holds, the engine is never loaded and the windows show the
// message's text instead. The sandbox is never turned off here: only QTWEBENGINE_DISABLE_SANDBOX
// (or --no-sandbox in QTWEBENGINE_CHROMIUM_FLAGS), set by whoever starts the program, does.
namespace CargaMotorWeb {

// The engine, or nullptr when it cannot run or be loaded (`error()` says why, in Spanish).
MotorWeb* motor();
// Whether the plugin is already loaded (nothing is loaded to answer).
bool cargado();
// The one line a window shows in place of the pages: why they are not shown and what to do; ""
// while the engine serves.
QString error();

// Why the engine's sandbox cannot start in this process ("" when it can), in Spanish. Probes
// the kernel once (a child process tries to make a user namespace).
QString impedimento();
// A renderer ended before the engine showed any page in this process. A few in a row say the
// engine cannot run here: then (true) no more views are made and the windows show text from
// now on; before that (false) only the page it held is lost, and the next one tries again.
bool falloProceso();
// A page was shown: from now on a renderer that ends is the page's fault, not the engine's.
void paginaMostrada();
bool algunaPaginaMostrada();

}  // namespace CargaMotorWeb
