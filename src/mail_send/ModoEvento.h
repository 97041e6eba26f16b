#pragma once
#include <QString>

// The unattended send of a mail event handed over on the parameter line: the event's row of
// V_MA_EMAIL is sent with the logged user's account through ServicioEnvio, without any window,
// and recorded. Returns the process's exit status: 0 when the message went out or there is no
// such event (an id that is not a whole number names none), 1 when the send failed (after its
// boxes were answered), the event could not be read, or the operator gave up on an error.
int EnviarEvento(const QString& idEvento, const QString& adjunto);
