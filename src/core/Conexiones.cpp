#include "core/Conexiones.h"

#include <QCoreApplication>
#include <cmath>

#include "commontools/Credentials.h"
#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Fechas.h"
#include "core/Montos.h"
#include "core/MostrarError.h"
#include "core/Programa.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/ErrorReporter.h"
#include "dialogs/StepRunner.h"
#include "errors/ErrorLog.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace {

QString ajuste(const QString& clave, const QString& porDefecto = QString()) {
    const IniFile ini(DataFolder::file(QStringLiteral("QX000PR.INI")));
    const QString v = ini.read(QStringLiteral("BaseDeDatos"), clave).trimmed();
    return v.isEmpty() ? porDefecto : v;
}

// The defaults the central keys take when blank: the maker's hosts and the central word are
// settings of the workstation, never built into the program.
QString defectoCentral(const QString& clave) {
    if (clave.compare(QLatin1String("grServer"), Qt::CaseInsensitive) == 0) return ajuste(QStringLiteral("CentralServidor"));
    if (clave.compare(QLatin1String("grServer1"), Qt::CaseInsensitive) == 0) return ajuste(QStringLiteral("CentralServidor1"));
    return ajuste(QStringLiteral("CentralPalabra"));
}

void conectar(DataAccess& conexion, const QString& servidor, const QString& base, const QString& usuario, const QString& clave) {
    // The main connection's provider, except the embedded one: a point of sale or a central
    // database named by its server is never a file of this workstation, and opening one would
    // create it here and report the remote database as reached.
    const QString proveedor = ConexionPrincipal().DefaultProvider();
    conexion.Provider = proveedor == QLatin1String("SQLITE") ? QString() : proveedor;
    conexion.Server = servidor;
    conexion.Database = base;
    conexion.User = usuario;
    conexion.Password = clave;
    {
        // The window's events are the user's, even while a silent connection lets them run.
        const AttendedInterlude usuario;
        QCoreApplication::processEvents();
    }
    conexion.Connect(false, 3, QString(), true, false);
}

// A program name of the suite and the pending flags a failed point-of-sale connection sets
// when that program is the one running.
QString pendientesDePrograma(const QString& programa) {
    struct P { const char* nombre; const char* sets; };
    static const P tabla[] = {
        {"QXCLIENTES", "PEND_CLIENTES= 1, PEND_PROVEEDORES = 1"},
        {"QXTABLAS", "PEND_TABLAS = 1"},
        {"QXVENDEDORES", "PEND_TABLAS = 1"},
        {"QXARTICULOS", "PEND_ARTICULOS = 1,PEND_PRECIOS = 1"},
        {"QXARTICULOS2", "PEND_ARTICULOS = 1,PEND_PRECIOS = 1"},
        {"QXPLANILLA", "PEND_ARTICULOS = 1,PEND_PRECIOS = 1"},
        {"QXPLANILLA2", "PEND_ARTICULOS = 1,PEND_PRECIOS = 1"},
    };
    for (const auto& p : tabla) {
        if (programa.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) == 0) return QString::fromLatin1(p.sets);
    }
    return QString();
}

// The point of sale's row records whether it answered; one that did not answer is marked
// with the moment and, when the running program sends it data, with what it now lacks, both
// or neither.
void marcarPuntoDeVenta(const QString& codigo, bool conectado) {
    DataAccess& db = ConexionPrincipal();
    if (conectado) {
        db.Run(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = ?"), {codigo});
        return;
    }
    Transaction transaccion(db);
    db.Run(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = ? WHERE CODIGO = ?"), {FechaServidor(), codigo});
    const QString pendientes = pendientesDePrograma(NombreEjecutable());
    if (!pendientes.isEmpty()) db.Run(QStringLiteral("UPDATE V_TA_TPV SET %1 WHERE CODIGO = ?").arg(pendientes), {codigo});
    transaccion.commit();
}

}  // namespace

QString NombreServidor(const QString& servidor) {
    QString s = servidor;
    const int barra = s.indexOf(QLatin1Char('/'));
    if (barra >= 0) s = s.mid(barra + 1);
    const int dosPuntos = s.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) s = s.left(dosPuntos);
    return s;
}

QString NombreBaseMetricas() { return ajuste(QStringLiteral("BaseMetricas"), QStringLiteral("ESTADISTICAS")); }

void ConectarBaseMetricas() {
    // The statistics database is optional: whatever fails here is logged, never shown, and
    // the start-up goes on with 90 seconds.
    const UnattendedWork silencio;
    Sesion& s = Sesion::instance();
    s.TiempoEsperaComandos = 90;
    DataAccess& metricas = s.ConexionMetricas();
    if (metricas.Connected()) metricas.Disconnect();
    const QString nombre = NombreBaseMetricas();
    conectar(metricas, ConexionPrincipal().Server, nombre, nombre, nombre);
    if (metricas.Connected()) {
        metricas.Connection().DefaultDatabase = nombre;
        // The number the value starts with, rounded. One past the 16-bit range is refused and
        // left as it is stored: the default stays and the operator's value is not overwritten.
        const double segundos = std::nearbyint(ValorInicial(CfgKV(QStringLiteral("TimeOut"))));
        if (segundos >= -32768 && segundos <= 32767) {
            s.TiempoEsperaComandos = static_cast<qint16>(segundos);
            if (s.TiempoEsperaComandos == 0) GrabaCfgKV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"));
        }
    }
    // A negative time-out would make every statement fail at once.
    if (s.TiempoEsperaComandos <= 0) s.TiempoEsperaComandos = 90;
}

bool ConectarBaseRemota(const QString& servidor, const QString& baseDatos, const QString& usuario, const QString& clave,
                        const QString& codigoTPV, const QVariant& puerto, bool) {
    if (CommonTools::NullToText(puerto).trimmed() == QLatin1String("3306")) return false;
    Sesion& s = Sesion::instance();
    DataAccess& remota = s.ConexionRemota();
    if (remota.Connected()) remota.Disconnect();

    bool conectado = false;
    StepRunner pasos(QStringLiteral("Conexion Base Remota"), mostrarErrorReporter(), Dialogs::RetryCancel);
    if (!servidor.trimmed().isEmpty()) {
        const bool ok = pasos.step([&] {
            conectar(remota, NombreServidor(servidor.trimmed()), baseDatos.trimmed(), usuario.trimmed(), clave.trimmed());
            if (remota.Connected()) {
                remota.Connection().DefaultDatabase = remota.Database;
                remota.Connection().CommandTimeout = 360;
                conectado = true;
            }
        });
        if (!ok) return false;
        // A record that cannot be written is reported; it does not undo the connection.
        if (!codigoTPV.trimmed().isEmpty()) pasos.step([&] { marcarPuntoDeVenta(CommonTools::PadCode(codigoTPV), conectado); });
        return conectado;
    }

    // The configured central database: the first set, then the fallback set.
    for (const QString& sufijo : {QString(), QStringLiteral("1")}) {
        QStringList valores;
        for (const QString& base : {QStringLiteral("grServer"), QStringLiteral("grdbname"), QStringLiteral("gruser"), QStringLiteral("grpass")}) {
            const QString clave = base + sufijo;
            // The central password is kept encoded; a plain one written by older programs still reads.
            const bool secreto = base == QLatin1String("grpass");
            QString v = CfgKV(clave).trimmed();
            if (v.isEmpty()) {
                v = defectoCentral(clave);
                GrabaCfgKV(clave, secreto && !v.isEmpty() ? CommonTools::EncodeText(v) : v);
            } else if (secreto) {
                v = CommonTools::DecodeText(v);
            }
            valores << v;
        }
        const bool ok = pasos.step([&] {
            remota.Connection().CommandTimeout = s.TiempoEsperaComandos;
            conectar(remota, NombreServidor(valores[0]), valores[1], valores[2], valores[3]);
            if (remota.Connected()) {
                remota.Connection().DefaultDatabase = remota.Database;
                remota.Connection().CommandTimeout = 360;
                conectado = true;
            }
        });
        if (!ok) return false;
        if (conectado) return true;
    }
    return false;
}
