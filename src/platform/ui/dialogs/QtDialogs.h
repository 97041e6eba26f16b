#pragma once

namespace Dialogs {
// Makes the real Qt boxes and pickers the program's dialog layer. The program's main() calls
// it; tests install their scripted answerer instead, and a tool without a display keeps the
// default, which logs and answers as nobody being there would.
void installQtDialogs();
}  // namespace Dialogs
