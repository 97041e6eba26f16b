/*
 * Runs the database statements behind saving one task line of a work order, plus two small
 * lookups. GrabarLinea opens a transaction, writes the header and numbering it was handed, takes
 * the next sequence, assembles the line's statement field by field and commits last. The fields
 * gather in a shared list that ArmarSqlGrabacion reads through CamposGrabacion(), so no other
 * statement may be assembled between the first field and that call.
 */
#include "workorders/DatosTareaHistorico.h"

#include <QStringList>

#include "commontools/NumberText.h"
#include "core/SqlBuilders.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"
#include "tasks/ProximaSecuencia.h"
#include "workorders/GrabacionOT.h"
#include "workstation/Clock.h"

QString DatosTareaHistorico::CuentaDeOrden(DataAccess& cn, const QString& orden) {
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'OT' AND IDCOMPROBANTE = ?"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {orden});
    // A missing order gives a null QString; isEmpty() alone cannot tell it from an order whose
    // account is empty.
    return rs.Eof() ? QString() : CommonTools::NullToText(rs.value(QStringLiteral("CUENTA")));
}

float DatosTareaHistorico::GrabarLinea(DataAccess& cn, const SentenciaSql& cabecera, const QString& numeracion,
                                       const Linea& linea, QString& lote) {
    Transaction transaccion(cn);
    EscribirCabeceraYNumeracion(cn, cabecera, numeracion, lote);
    const float secuencia = ProximaSecuencia(QStringLiteral("OT"), linea.orden, QStringLiteral("v_mv_cptetareas"));
    const QString texto = QStringLiteral("'");
    const QString numero = QStringLiteral("@");
    AgregarCampoValor(QStringLiteral("TC"), QStringLiteral("OT"), texto, true);
    AgregarCampoValor(QStringLiteral("IDCOMPROBANTE"), linea.orden, texto, false);
    AgregarCampoValor(QStringLiteral("IDCOMPLEMENTO"), linea.complemento, texto, false);
    AgregarCampoValor(QStringLiteral("IDTAREA"), linea.idtarea, texto, false);
    AgregarCampoValor(QStringLiteral("DESCRIPCION"), linea.descripcion, texto, false);
    AgregarCampoValor(QStringLiteral("HORAS"), QStringLiteral("0"), numero, false);
    AgregarCampoValor(QStringLiteral("DESCRIPCIONADICIONAL"), QString(), texto, false);
    AgregarCampoValor(QStringLiteral("IDTECNICO"), linea.idtecnico, texto, false);
    AgregarCampoValor(QStringLiteral("IDTECNICO2"), QString(), texto, false);
    AgregarCampoFecha(QStringLiteral("FechaEstInicio"), Clock::now().date().startOfDay(), false);
    AgregarCampoValor(QStringLiteral("USUARIO"), linea.usuario, texto, false);
    // QString::number ignores the locale: 3 is written "3" and 2.5 is written "2.5", never with a
    // decimal comma that would split the value in the SQL text.
    AgregarCampoValor(QStringLiteral("Secuencia"), QString::number(static_cast<double>(secuencia)).trimmed(), numero,
                      false);
    QStringList sentencias;
    QString donde;
    ArmarSqlGrabacion(CamposGrabacion(), sentencias, QStringLiteral("V_MV_CPTETAREAS"), false, donde);
    const QString sentencia = sentencias.isEmpty() ? QString() : sentencias.first();
    // Added before the run, so that `lote` already holds the statement if Run throws.
    lote += sentencia + QStringLiteral("\r");
    cn.Run(sentencia);
    transaccion.commit();
    return secuencia;
}

bool DatosTareaHistorico::EsFinal(DataAccess& cn, const QString& estado) {
    Recordset rs;
    cn.OpenRecordset(QStringLiteral("SELECT Tipo FROM V_TA_STATUS WHERE CODIGOESTADO = ?"), rs, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {estado});
    // An unknown state code counts as one that does not finish the task.
    if (rs.Eof()) return false;
    // Trimmed and compared without case, so a stored "f " still counts as "F".
    const QString tipo = CommonTools::NullToText(rs.value(QStringLiteral("Tipo"))).trimmed();
    return tipo.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 ||
           tipo.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}
