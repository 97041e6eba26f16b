/*
 * Builds the recipient list of a mailed document from the account's flagged contacts, and turns to
 * the account's own address only when that list stays empty. Both sources pass through
 * unaDireccion, so a stored value yields one address or nothing.
 */
#include "printing/comprobantes/ObtenerMailsCuenta.h"

#include <QStringList>

#include "commontools/NumberText.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "mailout/MailAddress.h"

namespace {

bool esTipoDe(const QString& tipo, std::initializer_list<const char*> lista) {
    for (const char* t : lista) {
        if (tipo.trimmed().compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// A Null flag counts as not set; any non-zero number counts as set, so -1 works as well as 1.
bool marcado(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

// The stored value as one address, or "" when it is not exactly one.
QString unaDireccion(const QString& valor) {
    QList<MailAddress> lista;
    QString problema;
    if (!MailAddress::parseList(valor, &lista, &problema) || lista.size() != 1) return {};
    return lista.front().address;
}

}  // namespace

QString ObtenerMailsCuenta(DataAccess& db, const QString& tc, const QString& cuenta) {
    QStringList direcciones;
    Recordset rs;
    // The mailPGCB condition applies to every document type, so a contact needs both flags to
    // receive an "OT" or "OC". A Null email fails the comparison with '' and is dropped too.
    db.OpenRecordset(QStringLiteral("Select * from ma_contactos where mailPGCB = 1 and CuentaRel = ? and email <> ''"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {cuenta});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString email = CommonTools::NullToText(rs.value(QStringLiteral("eMail")));
        bool tomar;
        if (esTipoDe(tc, {"PG", "OPG", "PGFP", "CB", "CBFP", "CBCT"})) {
            tomar = marcado(rs.value(QStringLiteral("mailPGCB")));
        } else if (esTipoDe(tc, {"OT"})) {
            tomar = marcado(rs.value(QStringLiteral("MAILOT")));
        } else if (esTipoDe(tc, {"OC"})) {
            tomar = marcado(rs.value(QStringLiteral("MAILOC")));
        } else {
            tomar = !email.isEmpty();
        }
        if (!tomar) continue;
        // A malformed address is skipped without an error. If this happens to every contact taken,
        // the list stays empty and the fallback below applies.
        if (const QString d = unaDireccion(email); !d.isEmpty()) direcciones.append(d);
    }
    if (!direcciones.isEmpty()) return direcciones.join(QLatin1Char(';'));
    Recordset adic;
    db.OpenRecordset(QStringLiteral("SELECT mail FROM ma_cuentasadic WHERE Codigo = ?"), adic, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {cuenta});
    if (adic.Eof()) return {};
    return unaDireccion(CommonTools::NullToText(adic.value(QStringLiteral("mail"))));
}
