/*
 * Carries out the message list's commands as SQL on the connection the caller passes in, keeping
 * no state between calls. Finishing and deleting each run in a Transaction that takes effect only
 * on commit(), so an exception on the way undoes their writes together. The commands that only
 * note a user's name are single updates without a transaction of their own, and the remaining
 * functions just read.
 */
#include "mailbox/lista/ComandosLista.h"

#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "dataaccess/Transaction.h"

namespace ComandosLista {

namespace {

// The account of the message: by its number when known (a key may be stored in several
// accounts), else the first row of its key.
QString cuentaEmail(DataAccess& db, const Mensaje& m) {
    // An id of 0 or less means that the number is not known.
    const QVariant v = m.id > 0 ? db.LookupValue(QStringLiteral("V_MA_EMAILMOV"), m.id, QStringLiteral("CuentaEmail"),
                                                 QStringLiteral("ID"), Ado::adInteger)
                                : db.LookupValue(QStringLiteral("V_MA_EMAILMOV"), m.uidl, QStringLiteral("CuentaEmail"),
                                                 QStringLiteral("UIDL"));
    return v.toString().trimmed();
}

}  // namespace

// One transaction covers the whole list: if one message fails, none of them stays finished.
void FinalizarMensajes(DataAccess& db, const std::vector<Mensaje>& mensajes) {
    Transaction guard(db);
    for (const Mensaje& m : mensajes) {
        // A message without a work order skips the order's update and is only finished itself.
        if (!m.ot.trimmed().isEmpty()) {
            const QString cuenta =
                db.LookupValue(QStringLiteral("V_MA_EMAILMOV"), m.uidl, QStringLiteral("Cuenta"), QStringLiteral("UIDL"))
                    .toString()
                    .trimmed();
            db.Run(QStringLiteral("UPDATE V_MV_CPTE SET FINALIZADA = 1 WHERE IDCOMPROBANTE = ? AND TC = 'OT' AND CUENTA = ?"),
                   {m.ot.trimmed(), cuenta});
        }
        // Matches by key alone, so copies of the message stored under other accounts are finished
        // as well.
        db.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET ESTADO = 'FINALIZADO', LEIDO = 1 WHERE UIDL = ?"), {m.uidl});
    }
    guard.commit();
}

// Marks the row as deleted instead of removing it. m.id serves only to find the account; the row
// marked is the first one with that key in that account.
ResultadoBorrado EliminarMensaje(DataAccess& db, const Mensaje& m, const QString& usuario) {
    if (m.uidl.trimmed().isEmpty()) return ResultadoBorrado::NoEncontrado;
    Transaction guard(db);
    const QString cuenta = cuentaEmail(db, m);
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT ID FROM V_MA_EMAILMOV WHERE UIDL = ? AND CUENTAEMAIL = ? ORDER BY FECHAHORA, ID"),
                     rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {m.uidl, cuenta});
    if (rs.Eof()) {
        // Nothing was written; a guard left uncommitted would undo the transaction of a caller
        // that holds one open (a write waiting its turn), which could then commit nothing.
        guard.commit();
        return ResultadoBorrado::NoEncontrado;
    }
    // The earliest date wins, and the lower ID on a tie: of rows 9 and 12 with the same date, 9 is
    // marked.
    const qint64 primera = rs.value(QStringLiteral("ID")).toLongLong();
    rs.Close();
    db.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET ELIMINADO = 1 WHERE ID = ?"), {primera});
    // Inside the same transaction, so the mark and the user's name are stored together or not at
    // all. The name goes to every row of the key in the account, the mark to one.
    ActualizaEliminado(db, usuario, m.uidl, cuenta);
    guard.commit();
    return ResultadoBorrado::Borrado;
}

void ActualizaEliminado(DataAccess& db, const QString& usuario, const QString& uidl, const QString& cuentaEmail) {
    db.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET ELIMINADOPOR = ? WHERE UIDL = ? AND CUENTAEMAIL = ?"),
           {usuario.trimmed(), uidl, cuentaEmail});
}

// Stores who read the message; LEIDO itself is not changed here.
void ActualizaLeido(DataAccess& db, const QString& usuario, const QString& uidl, const QString& cuentaEmail) {
    db.Run(QStringLiteral("UPDATE V_MA_EMAILMOV SET LEIDOPOR = ? WHERE UIDL = ? AND CUENTAEMAIL = ?"),
           {usuario.trimmed(), uidl, cuentaEmail});
}

// The result only tells whether a key was given; the answer is in idConversacion, which ends empty
// when no other message shares the conversation. With an empty key it is left untouched.
bool TieneConversacion(DataAccess& db, const QString& uidl, QString& idConversacion) {
    if (uidl.isEmpty()) return false;
    idConversacion = db.LookupValue(QStringLiteral("V_MA_EMAILMOV"), uidl, QStringLiteral("IDCONVERSACION"),
                                    QStringLiteral("UIDL"))
                         .toString()
                         .trimmed();
    if (idConversacion.isEmpty()) return true;
    const QString id = idConversacion;
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT UIDL, IDCONVERSACION FROM V_MA_EMAILMOV WHERE IDCONVERSACION = ?"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {id});
    idConversacion.clear();
    for (; !rs.Eof(); rs.MoveNext()) {
        // Keys are compared without case, so "abc1" and "ABC1" are one message and do not make a
        // conversation by themselves.
        if (rs.text(QStringLiteral("UIDL")).compare(uidl, Qt::CaseInsensitive) != 0) {
            idConversacion = rs.text(QStringLiteral("IDCONVERSACION"));
            break;
        }
    }
    return true;
}

// When several rows have the key, the lowest ID gives the sender. If there is none, r keeps its
// previous contents.
bool LeerRemitente(DataAccess& db, const QString& uidl, Remitente& r) {
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT De, NombreDe FROM V_MA_EMAILMOV WHERE UIDL = ? ORDER BY ID"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {uidl});
    if (rs.Eof()) return false;
    r.de = rs.text(QStringLiteral("De")).trimmed();
    r.nombreDe = rs.text(QStringLiteral("NombreDe")).trimmed();
    return true;
}

}  // namespace ComandosLista
