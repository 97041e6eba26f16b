/*
 * Empties or creates the file before writing, so a short write loses the old content.
 */
#include "commontools/EscrituraArchivo.h"

#include <QFile>

namespace CommonTools {

bool EscribirArchivo(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace CommonTools
