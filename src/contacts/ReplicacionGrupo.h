#pragma once
#include <QString>
#include <array>
#include <functional>
#include <optional>

// Replication of master-table writes, without a window: after a window has saved or deleted
// one row of a master table in the main database, the same change is repeated in every active
// point of sale whose family of tables takes it (V_TA_TPV, in ascending code) and then in the
// company-group database, when its configuration (GRP_ keys of "DATOS") takes the table.

// Repeats one change of `tabla` ("@ADMIN_" removed). `operacion` 1 or 2: the row was inserted
// or changed (each target gets an INSERT when it lacks the row, else an UPDATE of the columns
// that differ); 3: the row was deleted; any other value writes nothing. `valoresClave` are the
// values of the table's key columns in the order of ClavesTabla, plain or already between
// apostrophes; an empty one leaves its column out of the condition. `filtro` is an extra
// condition of the caller's code (with or without its WHERE). A change that names no row (no
// key value and no filter) is refused: it would reach every row of the targets.
// `antesDeAvisar` runs before the box of a write a target refused (the caller's wait window
// closes, so the box is seen).
void ReplicarCambio(const QString& tabla, int operacion, const std::array<QString, 6>& valoresClave,
                    const QString& filtro, const std::function<void()>& antesDeAvisar);

// True when a change of `tabla` goes to the company-group database.
bool TablaEnGrupo(const QString& tabla);

// Points the session's ConexionGrupo at a target database. A blank argument takes its
// configuration value (GRP_Server, GRP_Base, GRP_User), in the caller's variable too; only
// the server's text before the first ":" is used. The login is the target's own: `usuario` with
// `clave` (no `clave`: the group's password key GRP_Password, stored encoded); only when the
// key GRP_LoginNombreBase is "SI" does every target take its database name as user and
// password. Whether the connection opened is the caller's to check.
void ConectarGrupo(QString& servidor, QString& baseDatos, QString& usuario,
                   const std::optional<QString>& clave = std::nullopt);

// True when the configuration asks every target to be logged into with its database name as
// user and password.
bool LoginConNombreDeBase();
