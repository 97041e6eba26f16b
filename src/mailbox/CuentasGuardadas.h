#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The mail accounts the message table V_MA_EMAILMOV knows, as the mailbox's account box, its
// "Cuenta" filter and the mail station name them. A stored name that stands for another account
// (CuentaEnvio::CuentaDeLaFila: a send an earlier version recorded under an SMTP login that is
// no address) is listed as that account, and its rows are that account's rows.
class CuentasGuardadas {
public:
    struct Cuenta {
        QString nombre;            // as stored when it stands for itself, else the account it stands for
        QStringList guardadaComo;  // the stored names of its rows, as stored
    };

    // One read of the table's accounts, blank ones left out, in the database's order; each
    // account once (names equal once trimmed are one). A failing read raises a BuzonError.
    static CuentasGuardadas Leer();

    const QList<Cuenta>& cuentas() const { return cuentas_; }
    QStringList nombres() const;
    // The stored names whose rows belong to `cuenta` (compared trimmed); none for an account the
    // table does not know.
    QStringList guardadasComo(const QString& cuenta) const;

private:
    QList<Cuenta> cuentas_;
};
