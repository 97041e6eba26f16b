#pragma once
#include <QString>

// Whether `numero` may be used for a voucher of `tipo` (no "NUM_" sharing here), branch and
// letter: the letter must be one of A, B, C, E, R, X, M (a blank one becomes "X" in the
// caller's variable); an externally numbered type takes any number (except letters R and X
// of "FCC", "NDC", "NCC"); otherwise the number must lie in the range of a pad of that branch
// and letter that has not expired by `fecha` (when given), or the pad must be open to manual
// numbering with an empty range. The refusal's text goes to `mensaje` (empty on success); no
// box is shown. The pad whose range holds the number is left in TalonarioActual.
// Errors reach the caller.
bool ValidaNumeracionComprobante(const QString& tipo, const QString& sucursal, const QString& numero, QString& letra,
                                 QString& mensaje, const QString& fecha = QString());
