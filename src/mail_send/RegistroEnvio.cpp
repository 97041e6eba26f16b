/*
 * Writes the row of one send through an updatable recordset, and marks an answered message with
 * one UPDATE. The row is built as a list of small steps that share one Recordset and go to a
 * StepRunner together with the reporter of MostrarError, so each column is a step of its own.
 */
#include "mail_send/RegistroEnvio.h"

#include <functional>
#include <vector>

#include "core/Fechas.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "errors/StepRunner.h"

namespace RegistroEnvio {

void Registrar(const DatosEnvio& datos, bool hayError, const QString& textoError, const QString& codigoActivador) {
    Recordset rs;
    // The step holds `rs` by reference and must run before Registrar returns; the value is copied
    // when the list is built.
    const auto poner = [&rs](const char* columna, const QVariant& valor) {
        return [&rs, columna, valor] { rs.Fields(QString::fromLatin1(columna)).setValue(valor); };
    };
    const auto estado = [&rs, hayError, textoError] {
        Field& campo = rs.Fields(QStringLiteral("Status"));
        QString texto = hayError ? textoError : QStringLiteral("OK");
        // With a width of 50, an 80-character failure text keeps its first 50; a width of 0 or
        // less cuts nothing.
        if (campo.DefinedSize() > 0 && texto.size() > campo.DefinedSize()) texto = texto.left(campo.DefinedSize());
        campo.setValue(texto);
    };
    // The order matters: open, AddNew, the columns, then Update and Close.
    const std::vector<std::function<void()>> pasos = {
        [&rs] {
            ConexionPrincipal().OpenRecordset(QStringLiteral("select top 1 * from v_ma_emailmov"), rs, Ado::adOpenDynamic,
                                              Ado::adLockOptimistic);
        },
        [&rs] { rs.AddNew(); },
        poner("De", datos.de),
        poner("Para", datos.para),
        poner("Asunto", datos.asunto),
        poner("Mensaje", datos.mensaje),
        poner("Adjunto", datos.adjunto),
        poner("CodigoActivador", codigoActivador),
        [&rs] { rs.Fields(QStringLiteral("FechaHora")).setValue(FechaServidor()); },
        poner("Usuario", Sesion::instance().UsuarioLogeado),
        poner("TC", datos.tc),
        poner("IdComprobante", datos.idComprobante),
        estado,
        poner("Cuenta", datos.cuenta),
        poner("CuentaEmail", datos.cuentaEmail),
        poner("Tipo", QStringLiteral("E")),
        [&rs] { rs.Update(); },
        [&rs] { rs.Close(); },
    };
    StepRunner(QString(), mostrarErrorReporter()).run(pasos);
}

void MarcarContestado(const QString& usuario, const QString& uidl) {
    // The blank test trims, but the WHERE below compares the UIDL as it was given.
    if (uidl.trimmed().isEmpty()) return;
    DataAccess& db = ConexionPrincipal();
    if (!db.Execute(QStringLiteral("Update V_MA_EMAILMOV set STATUS='HTML',contestadopor=? where uidl=?"),
                    QVariantList{usuario.trimmed(), uidl}))
        db.Connection().raiseLast(QStringLiteral("ActualizaContestado"));
}

}  // namespace RegistroEnvio
