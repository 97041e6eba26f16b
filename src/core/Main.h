#pragma once
#include <QString>
#include <functional>

class QApplication;

// The unattended send of a mail event handed over on the parameter line ("IdEvento:N|" and
// "Adjunto:FILE|" in @ParametroAdicional). The mail subsystem registers it; it returns the
// process's exit status.
using ModoEventoFn = std::function<int(const QString& idEvento, const QString& adjunto)>;
void registrarModoEvento(ModoEventoFn fn);

// The first window of a normal start: "FrmConfig" while no sending account is configured
// (the keys "EMAIL_USUARIO" and "email_de" both blank), else "FrmHistorico".
QString VentanaInicial();

// The program's entry routine: the start-up, then the event send, or the first window (the
// mail settings when no sending account is configured, else the mailbox) and the event loop.
// Returns the exit status.
int Main(QApplication& app);
