#pragma once
#include <QString>

class DataAccess;

// The recipients of a document of type `tc` mailed to the account `cuenta`: the addresses of
// the account's contacts flagged mailPGCB (for "OT" also MAILOT, for "OC" also MAILOC), in the
// order the database gives them, joined by ";" with none at the end; when none qualifies, the
// account's own address of MA_CUENTASADIC; "" when there is neither. Each stored value counts
// only as one well-formed address (a value that holds several, a line break or no address is
// left out), so nothing read here can add a recipient or a header. Database errors pass to
// the caller.
QString ObtenerMailsCuenta(DataAccess& db, const QString& tc, const QString& cuenta);
