#include "core/ExisteBaseDeDatos.h"

#include <QFile>

#include "dataaccess/DataAccess.h"

namespace {
// A probe answers the operator, who is waiting in a dialog: a server that does not answer must
// not hold it for the full command time-out.
constexpr int kEsperaPruebaSegundos = 15;
}  // namespace

bool ExisteBaseDeDatos(const QString& servidor, const QString& baseDatos, const QString& usuario, const QString& clave,
                       const QString& proveedor) {
    if (baseDatos.trimmed().isEmpty()) return false;
    DataAccess prueba;
    prueba.Server = servidor.trimmed();
    prueba.Database = baseDatos.trimmed();
    prueba.User = usuario;
    prueba.Password = clave;
    if (proveedor.contains(QLatin1String("ORACLE"), Qt::CaseInsensitive)) prueba.Provider = QStringLiteral("ORACLE");
    if (prueba.DefaultProvider() == QLatin1String("SQLITE")) {
        const QString ruta = DataAccess::embeddedPath(prueba.Database);
        if (ruta.isEmpty() || !QFile::exists(ruta)) return false;
    }
    prueba.Connection().CommandTimeout = kEsperaPruebaSegundos;
    const bool abierta = prueba.Connect();
    prueba.Disconnect();
    return abierta;
}
