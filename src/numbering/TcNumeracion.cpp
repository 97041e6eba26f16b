/*
 * Trims the type only for the key; an unshared type returns with its blanks.
 */
#include "numbering/TcNumeracion.h"

#include "core/Configuracion.h"

QString TcNumeracion(const QString& tipo) {
    const QString compartido = Cfg(QStringLiteral("NUM_") + tipo.trimmed(), nullptr, kGrupoDatos).trimmed();
    return compartido.isEmpty() ? tipo : compartido;
}
