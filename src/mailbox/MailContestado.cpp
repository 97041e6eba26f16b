/*
 * Carries the name in CONTESTADOPOR from one stored copy of a mail to another copy that has none.
 * VerificaMailContestado asks ContestadoEnOtraCopia for a name and, when one comes back, hands it
 * to the caller and writes it through GuardarContestados. An empty result leaves the caller's text
 * and the table as they were.
 */
#include "mailbox/MailContestado.h"

#include "dataaccess/DataAccess.h"

void VerificaMailContestado(DataAccess& db, const QString& uidl, const QString& cuentaEmail, QString& contestadoPor) {
    const QString encontrado = ContestadoEnOtraCopia(db, uidl, cuentaEmail);
    if (encontrado.isEmpty()) return;
    contestadoPor = encontrado;
    GuardarContestados(db, {{uidl, cuentaEmail, encontrado}});
}

QString ContestadoEnOtraCopia(DataAccess& db, const QString& uidl, const QString& cuentaEmail) {
    QString cc, de, para, asunto, conversacion;
    {
        Recordset rs;
        db.OpenRecordset(QStringLiteral("SELECT CC, DE, PARA, ASUNTO, IDCONVERSACION, CONTESTADOPOR FROM V_MA_EMAILMOV "
                                        "WHERE UIDL = ? AND CUENTAEMAIL = ?"),
                         rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {uidl, cuentaEmail});
        if (!rs.Eof()) {
            // A copy that already has a name gives the same empty answer as nothing found, so its
            // name is not overwritten.
            if (!rs.text(QStringLiteral("CONTESTADOPOR")).trimmed().isEmpty()) return {};
            cc = rs.text(QStringLiteral("CC")).trimmed();
            de = rs.text(QStringLiteral("DE")).trimmed();
            para = rs.text(QStringLiteral("PARA")).trimmed();
            asunto = rs.text(QStringLiteral("ASUNTO")).trimmed();
            conversacion = rs.text(QStringLiteral("IDCONVERSACION"));
        }
    }
    QString encontrado;
    {
        // Another copy must differ in both UIDL and account; the text fields are compared trimmed,
        // the conversation id as read.
        Recordset rs;
        db.OpenRecordset(
            QStringLiteral(
                "SELECT CONTESTADOPOR FROM V_MA_EMAILMOV WHERE RTRIM(LTRIM(CC)) = ? AND RTRIM(LTRIM(DE)) = ? "
                "AND RTRIM(LTRIM(PARA)) = ? AND RTRIM(LTRIM(ASUNTO)) = ? AND IDCONVERSACION = ? "
                "AND UIDL <> ? AND CUENTAEMAIL <> ?"),
            rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {cc, de, para, asunto, conversacion, uidl, cuentaEmail});
        // Blank names are passed over and the first other one wins; the query sets no order, so
        // between differing names the choice is not fixed.
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString nombre = rs.text(QStringLiteral("CONTESTADOPOR"));
            if (!nombre.trimmed().isEmpty()) {
                encontrado = nombre;
                break;
            }
        }
    }
    return encontrado;
}

// Runs one UPDATE per entry, so an empty list writes nothing.
void GuardarContestados(DataAccess& db, const std::vector<ContestadoLlevado>& llevados) {
    for (const ContestadoLlevado& l : llevados)
        db.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET CONTESTADOPOR = ? WHERE CUENTAEMAIL = ? AND UIDL = ?"),
               {l.contestadoPor, l.cuentaEmail, l.uidl});
}
