#pragma once

class QApplication;

// The program's entry routine: the start-up, then either the unattended send of a mail event
// handed over on the parameter line ("IdEvento:N|" and "Adjunto:FILE|" in
// @ParametroAdicional), or the first window and the event loop. The event send and the first
// window are what the subsystems registered (Registro::ModoEvento, Registro::PrimeraVentana);
// without them the program says so on the standard error and ends with status 2.
// Returns the exit status.
int Main(QApplication& app);
