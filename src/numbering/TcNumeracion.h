#pragma once
#include <QString>

// The voucher type whose pads number `tipo`: the value of the key "NUM_" + type when it is
// not blank (trimmed), otherwise `tipo` exactly as given.
QString TcNumeracion(const QString& tipo);
