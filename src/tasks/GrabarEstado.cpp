#include "tasks/GrabarEstado.h"

#include <QStringList>
#include <optional>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/Scripts.h"
#include "core/Sesion.h"
#include "core/SqlBuilders.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Savepoint.h"
#include "dataaccess/Transaction.h"
#include "dialogs/Dialogs.h"
#include "errors/ErrorInfo.h"

namespace {

constexpr int kIntentos = 6;

const QString kEstadoInexistente = QStringLiteral("El estado informado es inexistente!!!");

QString numeroPlano(double valor) {
    return QString::number(valor, 'g', 15);
}

}  // namespace

void AvisarEstadoInexistente() {
    Dialogs::MsgBox(kEstadoInexistente, Dialogs::Information, QStringLiteral("Aviso al Usuario"));
}

void GrabarEstado(double& nromov, const QString& idcomprobante, const QString& idtarea, const QString& estado,
                  const QString& cuenta, QString& observaciones, const QString& tc, float secuencia,
                  QString& fechahora) {
    DataAccess& cn = ConexionPrincipal();
    Sesion& sesion = Sesion::instance();
    if (fechahora.isEmpty()) fechahora = FormatoFechaHora(FechaServidor());
    if (estado.trimmed().isEmpty()) return;

    // States are stored fitted to four characters; the look-up must use the same
    // form or a numeric state ("1" against "   1") would never be found.
    const QString estadoCodigo = CommonTools::PadCode(estado);
    if (observaciones.isEmpty()) {
        Recordset st;
        if (cn.FindRecord(QStringLiteral("v_ta_status"), estadoCodigo, QStringLiteral("codigoestado"), st, 8)) {
            observaciones = CommonTools::NullToText(st.value(QStringLiteral("Descripcion")));
        } else {
            observaciones.clear();
            if (cn.Connection().inTransaction())
                throw BuzonError(ErrorNumbers::Generic, kEstadoInexistente, QStringLiteral("GrabarEstado"));
            AvisarEstadoInexistente();
            return;
        }
    }

    const QString unidad = CommonTools::PadCode(sesion.UnidadNegocio);
    const QString tecnico = CommonTools::PadCode(
        CommonTools::NullToText(cn.LookupValue(QStringLiteral("v_ta_tecnicos"), sesion.UsuarioLogeado,
                                               QStringLiteral("idtecnico"), QStringLiteral("usuarioasociado"), 8)));
    // A given text that is no date would store a row without its moment: the
    // server's one serves.
    QDateTime cuando = TextoAFecha(fechahora);
    cuando = FechaAlMinuto(cuando.isValid() ? cuando : FechaServidor());
    fechahora = FormatoFechaHora(cuando);

    // Inside a caller's transaction a failure has undone the caller's writes as well (the
    // transaction has ended under the caller's guard): it is the caller's to report.
    const bool transaccionPropia = !cn.Connection().inTransaction();
    bool tomarNumero = nromov == 0;
    for (int intento = 1; intento <= kIntentos; ++intento) {
        std::optional<DbFailure> falla;
        QString sentencia;
        {
            // Inside the caller's transaction a savepoint keeps a refused number from ending it:
            // the next try takes another number there, as it does on a transaction of its own.
            std::optional<Transaction> transaccion;
            std::optional<Savepoint> punto;
            if (transaccionPropia)
                transaccion.emplace(cn);
            else
                punto.emplace(cn);
            // Taken inside the transaction that writes it: no other workstation can take the
            // same number meanwhile.
            if (tomarNumero)
                nromov = static_cast<double>(cn.NextId(QStringLiteral("V_MV_STATUS"), QStringLiteral("NROMOV"),
                                                       QStringLiteral("UNEGOCIO = ?"), {unidad}));
            AgregarCampoValor(QStringLiteral("NROMOV"), numeroPlano(nromov), QStringLiteral("@"), true);
            AgregarCampoValor(QStringLiteral("UNEGOCIO"), unidad, QStringLiteral("'"), false);
            AgregarCampoValor(QStringLiteral("TC"), tc, QStringLiteral("'"), false);
            AgregarCampoValor(QStringLiteral("IDCOMPROBANTE"), idcomprobante, QStringLiteral("'"), false);
            AgregarCampoValor(QStringLiteral("IDTAREA"), idtarea, QStringLiteral("'"), false);
            AgregarCampoValor(QStringLiteral("IDESTADO"), estadoCodigo, QStringLiteral("'"), false);
            AgregarCampoFecha(QStringLiteral("FECHAHORA"), cuando, false);
            AgregarCampoValor(QStringLiteral("USUARIO"), sesion.UsuarioLogeado, QStringLiteral("'"), false);
            AgregarCampoValor(QStringLiteral("CUENTA"), cuenta, QStringLiteral("'"), false);
            AgregarCampoValor(QStringLiteral("OBSERVACIONES"), observaciones, QStringLiteral("'"), false);
            AgregarCampoValor(QStringLiteral("SECUENCIA"), numeroPlano(static_cast<double>(secuencia) + 1.0),
                              QStringLiteral("@"), false);
            AgregarCampoValor(QStringLiteral("IdTecnico"), tecnico, QStringLiteral("'"), false);
            QStringList script;
            QString sinCondicion;
            ArmarSqlGrabacion(CamposGrabacion(), script, QStringLiteral("V_MV_STATUS"), false, sinCondicion);
            sentencia = script.first();
            try {
                cn.Run(sentencia);
                if (transaccion)
                    transaccion->commit();
                else
                    punto->release();
                return;
            } catch (const DbFailure& f) {
                falla = f;
            }
        }
        // Rolled back by now, inside a caller's transaction to the savepoint. Any refusal but a
        // number taken meanwhile undoes the caller's writes too, as a failed inner guard does (a
        // history without the row would disagree with them); the error row then waits for the
        // caller's guard to end, since nothing runs in a transaction that has ended.
        const bool numeroTomado = falla->nativeError() == SqlServerNumbers::DuplicateKey;
        if (!transaccionPropia && !numeroTomado) {
            // Left uncommitted: its rollback ends the caller's transaction.
            Transaction deshacerLaDelLlamador(cn);
        }
        const QString texto = TextoFalla(FormaFalla::Numerada, falla->error());
        QString proceso;
        GrabarErrorAux(sentencia, proceso, falla->nativeError(), texto + QStringLiteral("\r\n"));
        if (!transaccionPropia && !numeroTomado) throw *falla;
        if (!numeroTomado) {
            Dialogs::MsgBox(texto, Dialogs::OKOnly);
            return;
        }
        // Another workstation wrote this number meanwhile: take the next free one.
        tomarNumero = true;
    }
}
