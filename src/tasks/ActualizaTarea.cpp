#include "tasks/ActualizaTarea.h"

#include <QStringList>

#include "commontools/FixedWidth.h"
#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/Scripts.h"
#include "core/Sesion.h"
#include "core/TextHelpers.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "dialogs/Dialogs.h"
#include "tasks/ConvierteTiempo.h"
#include "tasks/GrabarEstado.h"

namespace {

// The sequence of the edited line (the order's first line when no line is
// named); 0 when the order has none.
float secuenciaDeLaLinea(DataAccess& cn, const QString& orden, const QString& condicionLinea) {
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("SELECT SECUENCIA FROM V_MV_CPTETAREAS WHERE "
                                    "IDCOMPROBANTE = ? AND TC = 'OT'") +
                         condicionLinea + QStringLiteral(" ORDER BY ID"),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {orden});
    const float secuencia = rs.Eof() ? 0.0F : rs.value(QStringLiteral("SECUENCIA")).toFloat();
    cn.CloseRecordset(rs);
    return secuencia;
}

}  // namespace

bool ActualizaTarea(const QString& IdComprobante, const ValoresTarea& v) {
    if (IdComprobante.isEmpty()) return true;
    DataAccess& cn = ConexionPrincipal();
    const QString estado = CommonTools::PadCode(v.codigoEstado);
    const QString tipo = CommonTools::NullToText(
        cn.LookupValue(QStringLiteral("V_TA_STATUS"), estado, QStringLiteral("TIPO"), QStringLiteral("CodigoEstado")));
    const bool esFinal = tipo.trimmed().compare(QStringLiteral("F"), Qt::CaseInsensitive) == 0;

    // Without the line's ID the window could only address the order, and every
    // line of it would take the edited values; the ID narrows the statement to
    // the line being edited.
    const QString condicionLinea =
        v.idLinea.trimmed().isEmpty()
            ? QString()
            : QStringLiteral(" AND ID = ") + QString::number(CommonTools::ToInteger(v.idLinea));

    QString detalle = v.detalleRtf;
    DecodificaAcentosRtf(detalle);
    // The task code is stored fitted as its status rows store it: a code picked or typed as "6"
    // must still find the line's state.
    QString linea = QStringLiteral("UPDATE V_MV_CPTETAREAS SET DESCRIPCIONADICIONAL=") + cn.SqlValue(detalle) +
                    QStringLiteral(",IDTECNICO=") + cn.SqlValue(CommonTools::PadCode(v.idtecnico)) +
                    QStringLiteral(",IDTECNICO2=") + cn.SqlValue(CommonTools::PadCode(v.idtecnico2)) +
                    QStringLiteral(", IDTAREA=") + cn.SqlValue(CommonTools::PadCode(v.idtarea)) + QStringLiteral(",HORAS=") +
                    cn.SqlValue(ConvierteTiempo(v.tiempoEstimado, false)) + QStringLiteral(", DESCRIPCION=") +
                    cn.SqlValue(v.descripcion) + QLatin1Char(',');
    if (esFinal) linea += QStringLiteral(" FECHAREALFIN=") + cn.SqlValue(FechaServidor()) + QLatin1Char(',');
    linea += QStringLiteral(" USUARIO=") + cn.SqlValue(Sesion::instance().UsuarioLogeado) +
             QStringLiteral(" WHERE IDCOMPROBANTE=") + cn.SqlValue(IdComprobante) + QStringLiteral(" AND TC='OT'") +
             condicionLinea;
    const QString cabecera = QStringLiteral("UPDATE V_MV_CPTE SET CUENTA=") + cn.SqlValue(v.cuenta) +
                             QStringLiteral(",NOMBRE=") + cn.SqlValue(v.nombreCuenta.trimmed()) +
                             QStringLiteral(" WHERE IDCOMPROBANTE=") + cn.SqlValue(IdComprobante) +
                             QStringLiteral(" AND TC='OT'");

    const auto grabarEstado = [&] {
        double nromov = 0;
        QString observaciones, fechahora;
        GrabarEstado(nromov, IdComprobante, CommonTools::PadCode(v.idtarea), estado, v.cuenta.trimmed(), observaciones,
                     QStringLiteral("OT"), secuenciaDeLaLinea(cn, IdComprobante, condicionLinea), fechahora);
    };
    // An unknown state writes no status row and is told to the operator: that box must not
    // wait while the transaction holds the database, so such a state goes after the commit.
    const bool estadoConocido =
        estado.trimmed().isEmpty() ||
        !cn.LookupValue(QStringLiteral("V_TA_STATUS"), estado, QStringLiteral("CodigoEstado"), QStringLiteral("CodigoEstado"))
             .isNull();

    // One transaction for the line, the header and the status row: a refused statement must
    // not leave the line, the header and the task's history disagreeing. Inside a caller's
    // transaction (the window's write turn) nothing is shown: a failure is raised for the caller
    // to tell once its write is over.
    const bool enLaDelLlamador = cn.Connection().inTransaction();
    QString falla;
    int nativo = 0;
    try {
        Transaction transaccion(cn);
        bool huboError = false;
        QString texto, mensaje;
        GActualizarDatoScript({linea, cabecera, QString()}, huboError, nativo, false, false, texto, mensaje, false);
        if (huboError) {
            falla = mensaje.trimmed();
        } else {
            if (estadoConocido) grabarEstado();
            transaccion.commit();
        }
    } catch (const DbFailure& f) {
        if (enLaDelLlamador) throw;
        Dialogs::MsgBox(TextoFalla(FormaFalla::Numerada, f.error()), Dialogs::OKOnly);
        return false;
    }
    if (!falla.isEmpty()) {
        if (enLaDelLlamador) throw DbFailure(DbError{nativo, falla, kDataAccessSource, linea});
        Dialogs::MsgBox(falla, Dialogs::OKOnly);
        return false;
    }
    if (!estadoConocido) {
        if (enLaDelLlamador) return false;
        grabarEstado();
    }
    return true;
}
