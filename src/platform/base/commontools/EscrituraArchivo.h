#pragma once
#include <QByteArray>
#include <QString>

namespace CommonTools {

// Writes `bytes` as the file `ruta`, replacing it; false when it cannot be written whole.
bool EscribirArchivo(const QString& ruta, const QByteArray& bytes);

}  // namespace CommonTools
