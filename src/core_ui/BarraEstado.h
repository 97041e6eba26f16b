#pragma once
#include <QString>

class QLabel;
class QStatusBar;

// The suite's status bar: seven panels, six of them found by key ("VERSION", "SERVER",
// "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE") and one showing the date. Each panel is a QLabel
// child of the bar whose object name is its key; their stretch keeps the suite's proportions
// (5, 15, 15, 15, 10, 10 and 30 hundredths of the width) whatever the bar's size.

// Lays the panels out in the mail events editor's order: VERSION, SERVER, BASEDEDATOS,
// USUARIO, CAJA, the date, MENSAJE.
void CrearPanelesBarraEstado(QStatusBar* barra);

// The panel with that key; nullptr when the bar has none.
QLabel* PanelBarraEstado(QStatusBar* barra, const QString& clave);

// Shows `mensaje` in "MENSAJE". The first call on a bar also fills server, user, database,
// cash box and version (with their tooltips), and adds the cash box of the run to the cash-box
// table when it has no description there. Later calls change the message only. Errors are
// skipped.
void MostrarBarraEstado(QStatusBar* barra, const QString& mensaje);
