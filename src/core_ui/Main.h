#pragma once
#include <optional>

class QApplication;
class QString;

// `--help` and `--version` among the arguments: prints the usage or the version on the
// standard output and gives the exit status (0). Looked at before the window system starts,
// so both work without a display. std::nullopt for any other line.
std::optional<int> OpcionesInformativas(int argc, char** argv, const char* version);

// True when a person can see the boxes: a real window system, not the offscreen or minimal
// platforms the tests and tools run on.
bool HayPantalla(const QString& plataforma);

// The program's entry routine: the start-up, then either the unattended send of a mail event
// handed over on the parameter line ("IdEvento:N|" and "Adjunto:FILE|" in
// @ParametroAdicional), or the first window and the event loop. The event send and the first
// window are what the subsystems registered (Registro::ModoEvento, Registro::PrimeraVentana);
// without them the program says so on the standard error and ends with status 2.
// Returns the exit status.
int Main(QApplication& app);
