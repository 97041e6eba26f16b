/*
 * Groups the account names stored in the message table under the account each one stands for.
 * Leer() builds the list once, and the lookups then work on that copy without going back to the
 * database.
 */
#include "mailbox/CuentasGuardadas.h"

#include <algorithm>

#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "mail_send/CuentaEnvio.h"

CuentasGuardadas CuentasGuardadas::Leer() {
    QStringList guardadas;
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT CUENTAEMAIL FROM V_MA_EMAILMOV GROUP BY CUENTAEMAIL"), rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString guardada = rs.text(QStringLiteral("CUENTAEMAIL"));
        if (!guardada.trimmed().isEmpty()) guardadas << guardada;
    }
    rs.Close();

    CuentasGuardadas c;
    for (const QString& guardada : std::as_const(guardadas)) {
        const QString cuenta = CuentaEnvio::CuentaDeLaFila(guardada);
        // A name that stands for itself keeps its stored spacing, which is why later comparisons
        // trim it.
        const QString nombre = cuenta == guardada.trimmed() ? guardada : cuenta;
        auto it = std::find_if(c.cuentas_.begin(), c.cuentas_.end(),
                               [&](const Cuenta& k) { return k.nombre.trimmed() == cuenta; });
        // The first spelling read names the account; further ones that resolve to it only add to
        // guardadaComo, so its rows can be found under each stored name.
        if (it == c.cuentas_.end()) it = c.cuentas_.insert(c.cuentas_.end(), Cuenta{nombre, {}});
        it->guardadaComo << guardada;
    }
    return c;
}

QStringList CuentasGuardadas::nombres() const {
    QStringList n;
    for (const Cuenta& k : cuentas_) n << k.nombre;
    return n;
}

QStringList CuentasGuardadas::guardadasComo(const QString& cuenta) const {
    for (const Cuenta& k : cuentas_)
        if (k.nombre.trimmed() == cuenta.trimmed()) return k.guardadaComo;
    return {};
}
