#pragma once

class QWidget;

// The common set-up of a window while it loads: the suite's icon (the program's own, else
// "kelvora.ico" of the current folder; a window keeps its icon when neither exists), the
// program's per-window look, and the toolbar style of the session (BarrasPlanas) on the
// window's toolbars Tesmira1, TBarRep1 and Util0011 (the property "StyleBar"). The suite's MDI
// main window (class FRMMDI, any case) gets only the icon. Never raises.
void IniciarFormulario(QWidget* formulario);
