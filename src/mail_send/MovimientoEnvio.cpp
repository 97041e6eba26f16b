#include "mail_send/MovimientoEnvio.h"

#include <QDateTime>
#include <functional>
#include <vector>

#include "core/Fechas.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "errors/ErrorInfo.h"
#include "mail_send/RegistroEnviado.h"
#include "workstation/Clock.h"

namespace MovimientoEnvio {

namespace {

// Who the row says sent it: the data's user (a kept record always carries it, on any thread),
// else the session's.
QString usuarioDe(const DatosEnvio& datos) {
    return datos.usuario.isNull() && datos.uidl.isEmpty() ? Sesion::instance().UsuarioLogeado : datos.usuario;
}

// The row's steps under `reporter`; `enColumna` is true while a column's step runs (a column the
// table lacks fails there, by its name). True when the row was saved.
bool grabarCon(DataAccess& db, const DatosEnvio& datos, bool hayError, const QString& textoError,
               const QString& codigoActivador, const ErrorReporterFn& reporter, bool& enColumna, ErrorInfo& falla) {
    QString uidl;
    QString cuerpo = datos.mensaje;
    RegistroEnviado::ImagenesGuardadas guardadas;
    bool grabado = false;
    Recordset columnas;  // the table's columns, none of its rows: which exist, and their widths
    QStringList nombres;
    QVariantList valores;
    const auto poner = [&](const char* columna, const std::function<QVariant()>& valor) {
        return [&, columna, valor] {
            const QString nombre = QString::fromLatin1(columna);
            enColumna = true;
            columnas.Fields(nombre);  // a column the table lacks fails here, by its name
            enColumna = false;
            const QVariant v = valor();
            nombres << nombre;
            valores << v;
        };
    };
    const auto fijo = [](const QVariant& v) { return [v] { return v; }; };
    const auto estado = [&] {
        const Field& campo = columnas.Fields(QStringLiteral("Status"));
        QString texto = hayError ? textoError : QStringLiteral("OK");
        if (campo.DefinedSize() > 0 && texto.size() > campo.DefinedSize()) texto = texto.left(campo.DefinedSize());
        return QVariant(texto);
    };
    const std::vector<std::function<void()>> pasos = {
        [&] { db.OpenRecordset(QStringLiteral("select * from v_ma_emailmov where 1 = 0"), columnas); },
        [&] {
            if (!datos.uidl.isEmpty()) {
                uidl = datos.uidl;
                return;
            }
            const QDateTime fecha = FechaServidor();
            const QString raiz = datos.uidlContestado.trimmed().isEmpty()
                                     ? QStringLiteral("E") + fecha.toString(QStringLiteral("yyyyMMddHHmmss"))
                                     : datos.uidlContestado;
            uidl = RegistroEnviado::nuevoUidl(db, raiz, fecha, Clock::now().time());
        },
        [&] { cuerpo = guardadas.guardar(datos.mensaje, datos.imagenes, datos.dirAdjuntos, uidl); },
        poner("De", fijo(datos.de)),
        poner("Para", fijo(datos.para)),
        poner("Asunto", fijo(datos.asunto)),
        poner("Mensaje", [&] { return QVariant(cuerpo); }),
        poner("Adjunto", fijo(datos.adjunto)),
        poner("CodigoActivador", fijo(codigoActivador)),
        poner("FechaHora", [&] { return QVariant(datos.fechaHora.isValid() ? datos.fechaHora : FechaServidor()); }),
        poner("Usuario", [&] { return QVariant(usuarioDe(datos)); }),
        poner("TC", fijo(datos.tc)),
        poner("IdComprobante", fijo(datos.idComprobante)),
        poner("Status", estado),
        poner("Cuenta", fijo(datos.cuenta)),
        poner("CuentaEmail", fijo(datos.cuentaEmail)),
        poner("Tipo", fijo(QStringLiteral("E"))),
        poner("UIDL", [&] { return uidl.isEmpty() ? QVariant() : QVariant(uidl); }),
        [&] {
            columnas.Close();
            // The names are the constants above, checked against the table; the values are bound.
            const QString marcas = QStringList(nombres.size(), QStringLiteral("?")).join(QStringLiteral(", "));
            db.Run(QStringLiteral("INSERT INTO V_MA_EMAILMOV (%1) VALUES (%2)")
                       .arg(nombres.join(QStringLiteral(", ")), marcas),
                   valores);
            guardadas.conservar();
            grabado = true;
        },
    };
    const StepRunner runner(QString(), reporter);
    runner.run(pasos);
    falla = runner.lastError();
    return grabado;
}

}  // namespace

bool Grabar(const DatosEnvio& datos, bool hayError, const QString& textoError, const QString& codigoActivador) {
    bool enColumna = false;
    ErrorInfo falla;
    return grabarCon(ConexionPrincipal(), datos, hayError, textoError, codigoActivador, mostrarErrorReporter(),
                     enColumna, falla);
}

void Escribir(const DatosEnvio& datos, bool hayError, const QString& textoError, const QString& codigoActivador) {
    Escribir(ConexionPrincipal(), datos, hayError, textoError, codigoActivador);
}

void Escribir(DataAccess& db, const DatosEnvio& datos, bool hayError, const QString& textoError,
              const QString& codigoActivador) {
    bool enColumna = false;
    ErrorInfo falla;
    // No box inside a write: a column the table lacks is left out, as Ignore leaves it; any
    // other failure ends the row.
    const auto sinCajas = [&enColumna](const ErrorInfo&, int, const QString&) {
        return static_cast<int>(enColumna ? Dialogs::Ignore : Dialogs::Abort);
    };
    if (!grabarCon(db, datos, hayError, textoError, codigoActivador, sinCajas, enColumna, falla))
        throw BuzonError(falla);
}

void MarcarContestado(const QString& usuario, const QString& uidl) {
    MarcarContestado(ConexionPrincipal(), usuario, uidl);
}

void MarcarContestado(DataAccess& db, const QString& usuario, const QString& uidl) {
    if (uidl.trimmed().isEmpty()) return;
    db.Run(QStringLiteral("Update V_MA_EMAILMOV set STATUS='HTML',contestadopor=? where uidl=?"),
           QVariantList{usuario.trimmed(), uidl});
}

}  // namespace MovimientoEnvio
