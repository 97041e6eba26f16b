/*
 * Searches the settings file record by record for this workstation and user's ticket printer.
 * ExisteComandera leaves its result in two places: the caller's flag and the record shared through
 * ComanderaActual(), which the next lookup may overwrite.
 */
#include "printing/tickets/ComanderasArchivo.h"

#include <QFile>

#include "workstation/DataFolder.h"
#include "workstation/Workstation.h"

namespace ComanderasArchivo {

QString ruta() { return DataFolder::file(QStringLiteral("Comanderas.cfg")); }

// Meaningful only after a successful lookup: a failed one leaves the last record it read, or the
// previous contents if it read none.
RegistroComandera& ComanderaActual() {
    static RegistroComandera actual;
    return actual;
}

// The caller must set `existe` to false beforehand, since a failed lookup leaves it untouched.
void ExisteComandera(bool& existe, const QString& impresora) {
    QFile archivo(ruta());
    if (!archivo.exists()) {
        // The settings program expects the file in place once a lookup has run.
        if (archivo.open(QIODevice::WriteOnly)) archivo.close();
        return;
    }
    if (!archivo.open(QIODevice::ReadOnly)) return;

    const QString clave = (Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName()).trimmed();
    // A partial record at the end is never read.
    const qint64 registros = archivo.size() / RegistroComandera::kLongitud;
    // Whole records only: a 1900-byte file holds two of 910, and the last 80 bytes are ignored.
    for (qint64 n = 0; n < registros; ++n) {
        const QByteArray bytes = archivo.read(RegistroComandera::kLongitud);
        if (bytes.size() != RegistroComandera::kLongitud) break;
        RegistroComandera& actual = ComanderaActual();
        actual = RegistroComandera::desdeBytes(bytes);
        if (RegistroComandera::valor(actual.Clave).compare(clave, Qt::CaseInsensitive) != 0) continue;
        const QString nombre = RegistroComandera::valor(actual.Impresora);
        if (nombre.isEmpty()) continue;
        if (impresora.isEmpty() || nombre.compare(impresora, Qt::CaseInsensitive) == 0) {
            existe = true;
            break;
        }
    }
    archivo.close();
}

}  // namespace ComanderasArchivo
