/*
 * Keeps the automatic mail events, from the trigger list the editor shows to the row in the table.
 * entryText puts each code at the end of its entry, EActivador cuts the codes out again to store
 * them, and entriesTicked matches a stored text back to the entries. Saving has two phases:
 * SentenciaGrabar builds the statement and tells its errors while nothing is being written, then
 * Grabar runs it and raises what fails. AvisarRechazo shows such a failure, and Borrar's, to the
 * operator.
 */
#include "mail_send/MailEvents.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "commontools/Interaction.h"
#include "commontools/NumberText.h"
#include "core/Registro.h"
#include "core/Scripts.h"
#include "core/Sesion.h"
#include "core/SqlBuilders.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"

namespace MailEvents {
namespace {

// The four blanks at the end are the padding for short codes: FC makes an entry ending in two
// blanks and FC, so its last four characters never reach back to the slash. EActivador and
// entriesTicked depend on this width.
const QString kSeparador = QStringLiteral(" /    ");

}  // namespace

QString entryText(const QString& descripcion, const QString& codigo) { return descripcion + kSeparador + codigo.toUpper(); }

QStringList CargaCpte2() {
    QStringList entries;
    try {
        Recordset rs;
        ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM VT_TA_CPTE ORDER BY SISTEMA,CODIGO"), rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            entries << entryText(CommonTools::NullToText(rs.value(QStringLiteral("Descripcion"))),
                                 CommonTools::NullToText(rs.value(QStringLiteral("CODIGO"))));
        }
    } catch (const BuzonError&) {
        // Without the voucher types the cash closing can still be chosen.
    }
    // Added outside the try, so it closes the list whether or not the read succeeded.
    entries << entryText(QStringLiteral("CIERRE DE CAJA"), QStringLiteral("@CJA"));
    return entries;
}

QString EActivador(const QStringList& tickedEntries) {
    QString text;
    for (const QString& entry : tickedEntries) text += entry.right(4) + QLatin1Char(',');
    // Ticking FC and @CJA builds "  FC,@CJA," and the chop leaves "  FC,@CJA"; the padding of the
    // short code stays in the text.
    if (text.size() > 1) text.chop(1);
    return text;
}

QList<bool> entriesTicked(const QStringList& entries, const QString& stored) {
    const QStringList codes = stored.split(QLatin1Char(','));
    QList<bool> ticked;
    for (const QString& entry : entries) {
        const QString last = entry.right(4);
        bool on = false;
        if (codes.size() > 1) {
            for (const QString& code : codes) on = on || last.trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0;
        } else {
            // A lone code is compared with its padding, just as EActivador wrote it. An empty
            // stored text also splits into one piece and lands here, where it equals no entry of
            // CargaCpte2.
            on = last.compare(stored, Qt::CaseInsensitive) == 0;
        }
        ticked << on;
    }
    return ticked;
}

bool BuscarEvento(const QString& nombre, Recordset& rs) {
    return ConexionPrincipal().FindRecord(kTabla, nombre, QStringLiteral("Evento"), rs, 8, QString(), true);
}

// Works as a list of steps under a StepRunner: open the column definitions, add each box, add the
// checks and the trigger text, then assemble the statement from the collected fields. The steps
// and the error reporter share paso, respuesta and huboError by reference, and these decide the
// result once the run is over.
std::optional<QString> SentenciaGrabar(const QList<Box>& boxes, const QList<Check>& checks, const QString& activador,
                                       bool nuevo, qint64 id, int* boxInError) {
    if (boxInError) *boxInError = -1;
    QStringList script{QString()};
    Recordset tipos;  // the table's columns give each value its form
    int paso = -1;    // the box whose step is running
    int respuesta = 0;
    bool huboError = false;

    std::vector<std::function<void()>> pasos;
    // The false condition brings the columns without any row.
    pasos.push_back([&] { ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM v_ma_email WHERE 1 = 0"), tipos); });
    for (int i = 0; i < boxes.size(); ++i) {
        // The index is captured by value because the step runs after this loop has ended; the
        // captured references stay valid, since the run finishes inside this function.
        pasos.push_back([&, i] {
            paso = i;
            QString campo = boxes.at(i).dataField;
            QString valor = boxes.at(i).text.trimmed();
            if (campo.compare(QLatin1String("Evento"), Qt::CaseInsensitive) == 0) {
                AgregarCampoValor(QStringLiteral("Evento"), valor, QStringLiteral("'"), true);
            } else {
                AgregarCampoTipado(tipos, campo, valor, false);
            }
        });
    }
    pasos.push_back([&] {
        // The boxes are done: a failure from here on belongs to none of them and is reported with
        // an empty field name.
        paso = -1;
        for (const Check& c : checks) {
            if (c.dataField.trimmed().isEmpty()) continue;
            AgregarCampoValor(c.dataField.trimmed(), c.visible && c.checked ? QStringLiteral("1") : QStringLiteral("0"),
                              QStringLiteral("@"), false);
        }
        AgregarCampoValor(QStringLiteral("CodigoActivador"), activador, QStringLiteral("'"), false);
    });
    pasos.push_back([&] {
        // An edited event is the row that was loaded: its id, read from the database, names
        // it; the name typed in the box never reaches the statement's condition.
        QString where = nuevo ? QString() : QStringLiteral(" Where id = %1").arg(id);
        ArmarSqlGrabacion(CamposGrabacion(), script, kTabla, !nuevo, where, false);
    });

    // paso is read at the moment of the failure, so the field named is that of the box whose step
    // was running. The answer is kept because the code after the run treats Abort differently.
    const StepRunner runner(QStringLiteral("ActualizarDatos"), [&](const ErrorInfo& e, int, const QString&) {
        CommonTools::SetBusy(false);
        const QString campo = paso >= 0 ? boxes.at(paso).dataField : QString();
        huboError = true;
        respuesta = ErrorActualizarDatos(e, campo);
        return respuesta;
    });
    const StepsOutcome outcome = runner.run(pasos);
    tipos.Close();
    if (outcome == StepsOutcome::Left) {
        // After Abort the index stays -1 and no box takes the focus. Otherwise a failure outside
        // the boxes, where paso is -1, becomes box 0.
        if (boxInError && respuesta != Dialogs::Abort) *boxInError = std::max(0, paso);
        return std::nullopt;
    }
    // A step passed over leaves the statement without its value: nothing is written.
    if (huboError) return std::nullopt;
    // The script's one statement, after the blank it starts with.
    for (const QString& sentencia : std::as_const(script))
        if (!sentencia.trimmed().isEmpty()) return sentencia;
    return std::nullopt;
}

// The failure is raised again once it has been logged, so that the caller can still end its
// transaction and hand the same object to AvisarRechazo.
void Grabar(const QString& sentencia) {
    DataAccess& db = ConexionPrincipal();
    try {
        db.Run(sentencia);
    } catch (const DbFailure& f) {
        db.Connection().Errors().Clear();
        QString proceso;
        GrabarErrorAux(sentencia, proceso, f.nativeError(), TextoFalla(FormaFalla::Numerada, f.error()));
        throw;
    }
}

void Borrar(const QString& nombre) {
    // Trimmed as SentenciaGrabar trims the name before saving it, so both use the same form.
    ConexionPrincipal().Run(QStringLiteral("DELETE FROM V_MA_EMAIL WHERE Evento = ?"), {nombre.trimmed()});
}

// The box waits for the operator, so it belongs after the transaction in which Grabar or Borrar
// ran.
void AvisarRechazo(const DbFailure& falla) {
    ConexionPrincipal().Connection().Errors().Clear();
    // The box of the error lists: the failure's line and its line break.
    Dialogs::MsgBox(TextoFalla(FormaFalla::Numerada, falla.error()) + QStringLiteral("\r\n"),
                    Dialogs::Critical | Dialogs::OKOnly, QStringLiteral("Aviso al Operador!"));
}

void ImprimirReporte() {
    // The printer is tested as a callable before use; an unset one falls through to the notice
    // below.
    if (const auto& imprimir = Registro::impresorReportes().imprimir) {
        imprimir(QStringLiteral("e_chof"));
        return;
    }
    Dialogs::MsgBox(QStringLiteral("Los reportes todavía no están disponibles en esta versión del programa."),
                    Dialogs::Information | Dialogs::OKOnly, QStringLiteral("Aviso al operador..."));
}

}  // namespace MailEvents
