#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class Recordset;

// What the contacts window reads and writes of MA_CONTACTOS and of its links to accounts
// (MA_CONTACTOS_CUENTAS), on the session's main connection. Every value reaches the database
// bound; every write that reaches another database goes through the replication.
namespace Contactos {

// A contact's code as typed: a whole number above 0 (blanks around it allowed).
bool EsCodigoValido(const QString& texto);

// The code a new contact is offered: the largest stored code plus 1 (1 on an empty table).
// Only an offer: InsertarContacto decides the code the row really takes.
qint64 ProximoCodigo();

// Stores the new row pending on `rs` (AddNew done, columns assigned) under `codigo` or, when
// another workstation stored a contact under that code since it was offered, under the next
// free code; gives the code the row got. Reading the largest code and inserting happen in one
// transaction, so two workstations never get the same code. Raises on failure (the row stays
// pending on `rs`).
qint64 InsertarContacto(Recordset& rs, qint64 codigo);

// One account of MA_CUENTAS as the links list shows it.
struct Cuenta {
    QString codigo;
    QString descripcion;
};
// The accounts of MA_CUENTAS whose code is `codigo` (none for an empty or unknown code).
QList<Cuenta> LeerCuenta(const QString& codigo);
// The accounts linked to contact `idContacto`, in the order the database gives them.
QStringList CuentasVinculadas(const QString& idContacto);
bool ExisteVinculo(const QString& idContacto, const QString& cuenta);

// The writes below change the main database alone and show nothing: the window runs them in
// its write turn and copies them to the replicas (whose failures are boxes) once it is over.
// Stores the link of a contact to an account unless it is stored already; gives the
// replication's operation: 1 when it was inserted, 2 when it was there.
int InsertarVinculo(const QString& idContacto, const QString& cuenta);
// Sets the contact's related account.
void GrabarCuentaRel(const QString& idContacto, const QString& cuenta);
// Deletes exactly the link of that contact to that account.
void BorrarVinculo(const QString& idContacto, const QString& cuenta);
// Copies a link's insert (1), confirmation (2) or deletion (3) to the replicas.
void ReplicarVinculo(const QString& idContacto, const QString& cuenta, int operacion);
// Replicates the contact's row as the main database now holds it (operation 1).
void ReplicarContacto(const QString& idContacto);

// True when a row of TA_RANGOS_DATOS_ADIC whose range holds `codigoCuenta` names the view
// `tipoVista` (ignoring case). The table gives only the start of each range, so only an
// account equal to it is held. Failures go to the error reporter ("ValidaRangos"); leaving
// gives false.
bool ValidaRangoVistas(const QString& codigoCuenta, const QString& tipoVista);

}  // namespace Contactos
