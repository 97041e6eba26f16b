/*
 * Reads and writes contact rows, their account links and the view ranges, keeping nothing between
 * calls. A new contact goes from the offer of ProximoCodigo to InsertarContacto, which settles the
 * code inside a transaction and writes through the caller's recordset. For a link, InsertarVinculo
 * asks ExisteVinculo first and returns the operation number that ReplicarVinculo passes on.
 * Replication is a separate call that goes through one helper to ActualizaGEmpresas, so the write
 * to the main database has to come before it.
 */
#include "contacts/Contactos.h"

#include "commontools/NumberText.h"
#include "contacts/ModGruposEmp.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbErrors.h"
#include "dialogs/StepRunner.h"

namespace Contactos {

namespace {

const QString kContactos = QStringLiteral("MA_CONTACTOS");
const QString kVinculos = QStringLiteral("MA_CONTACTOS_CUENTAS");

bool codigoOcupado(DataAccess& db, qint64 codigo) {
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT IdContacto FROM MA_CONTACTOS WHERE IdContacto = ?"), rs, Ado::adOpenForwardOnly,
                     Ado::adLockReadOnly, {codigo});
    return !rs.Eof();
}

void replicar(const QString& tabla, int operacion, const QString& clave1, const QString& clave2 = QString()) {
    // The call gets a local copy, so kContactos and kVinculos stay intact whatever it does to its
    // argument.
    QString t = tabla;
    ActualizaGEmpresas(t, operacion, clave1, clave2);
}

}  // namespace

bool EsCodigoValido(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    // toLongLong accepts a leading plus, so "+7" would pass as 7 without the last test. " 12 " is
    // valid; "", "0", "-3" and numbers beyond 64 bits are not.
    return ok && n > 0 && !texto.trimmed().startsWith(QLatin1Char('+'));
}

qint64 ProximoCodigo() {
    const QVariant mayor = ConexionPrincipal().MaxValue(kContactos, QStringLiteral("IdContacto"));
    // Gaps are not filled: with codes 1, 2 and 9 stored, the offer is 10.
    return mayor.isNull() ? 1 : mayor.toLongLong() + 1;
}

qint64 InsertarContacto(Recordset& rs, qint64 codigo) {
    DataAccess& db = ConexionPrincipal();
    Transaction guard(db);
    // NextId takes the write lock before it reads, so the test of the code below and the
    // insert see no other workstation's save in between.
    qint64 elegido = codigoOcupado(db, codigo) ? db.NextId(kContactos, QStringLiteral("IdContacto")) : codigo;
    // At most three inserts are tried. A duplicate key with intento at 0 or 1 takes another code
    // and repeats; at 2 it is rethrown, and any other failure is rethrown at once.
    for (int intento = 0;; ++intento) {
        // The row is still pending after a refused Update, so a retry only has to replace its
        // code.
        rs.Fields(QStringLiteral("IdContacto")).setValue(elegido);
        try {
            rs.Update();
            break;
        } catch (const DbFailure& e) {
            // A server that does not serialise the read (SQL Server under read-uncommitted)
            // lets another save in first: its unique code index refuses ours; take the next.
            if (e.nativeError() != SqlServerNumbers::DuplicateKey || intento >= 2) throw;
            // This duplicate is dealt with here; left in the connection's error list, it could be
            // taken for the failure of a later step.
            db.Connection().Errors().Clear();
            elegido = db.NextId(kContactos, QStringLiteral("IdContacto"));
        }
    }
    guard.commit();
    return elegido;
}

QList<Cuenta> LeerCuenta(const QString& codigo) {
    QList<Cuenta> cuentas;
    if (codigo.isEmpty()) return cuentas;
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT *  FROM MA_CUENTAS A with(nolock) WHERE CODIGO = ?"), rs,
                                      Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo});
    for (; !rs.Eof(); rs.MoveNext())
        cuentas << Cuenta{CommonTools::NullToText(rs.value(QStringLiteral("Codigo"))),
                          CommonTools::NullToText(rs.value(QStringLiteral("Descripcion")))};
    return cuentas;
}

QStringList CuentasVinculadas(const QString& idContacto) {
    QStringList cuentas;
    Recordset rs;
    ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT *  FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = ?"), rs,
                                      Ado::adOpenForwardOnly, Ado::adLockReadOnly, {idContacto.trimmed()});
    for (; !rs.Eof(); rs.MoveNext()) cuentas << CommonTools::NullToText(rs.value(QStringLiteral("Cuenta")));
    return cuentas;
}

bool ExisteVinculo(const QString& idContacto, const QString& cuenta) {
    Recordset rs;
    // The contact id is trimmed but the account is bound as given. The insert and the delete do
    // the same, so all three look for the same pair.
    ConexionPrincipal().OpenRecordset(
        QStringLiteral("SELECT *  FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = ? and Cuenta = ?"), rs,
        Ado::adOpenForwardOnly, Ado::adLockReadOnly, {idContacto.trimmed(), cuenta});
    return !rs.Eof();
}

int InsertarVinculo(const QString& idContacto, const QString& cuenta) {
    if (ExisteVinculo(idContacto, cuenta)) return 2;
    ConexionPrincipal().Run(QStringLiteral("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) VALUES (?, ?)"),
                            {idContacto.trimmed(), cuenta});
    return 1;
}

void GrabarCuentaRel(const QString& idContacto, const QString& cuenta) {
    ConexionPrincipal().Run(QStringLiteral("UPDATE MA_CONTACTOS SET CuentaRel = ? WHERE IdContacto = ?"),
                            {cuenta, idContacto.trimmed()});
}

void BorrarVinculo(const QString& idContacto, const QString& cuenta) {
    ConexionPrincipal().Run(QStringLiteral("DELETE FROM MA_CONTACTOS_CUENTAS WHERE IDCONTACTO = ? AND CUENTA = ?"),
                            {idContacto.trimmed(), cuenta});
}

void ReplicarVinculo(const QString& idContacto, const QString& cuenta, int operacion) {
    replicar(kVinculos, operacion, idContacto.trimmed(), cuenta);
}

void ReplicarContacto(const QString& idContacto) { replicar(kContactos, 1, idContacto.trimmed()); }

bool ValidaRangoVistas(const QString& codigoCuenta, const QString& tipoVista) {
    bool resultado = false;
    const StepRunner pasos(QStringLiteral("ValidaRangos"), mostrarErrorReporter());
    const QString cuenta = codigoCuenta.trimmed();
    const bool completo = pasos.step([&] {
        // Set again inside the step, so each run of it starts from false.
        resultado = false;
        Recordset rs;
        ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM TA_RANGOS_DATOS_ADIC"), rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString desde = CommonTools::NullToText(rs.value(QStringLiteral("CUENTA-Desde"))).trimmed();
            // Codes are compared as text, so "0100" does not match "100". A matching account with
            // another view does not end the search either: with rows 1000/A and 1000/B, asking for
            // 1000 and "b" passes the first row and succeeds on the second.
            if (cuenta.compare(desde, Qt::CaseInsensitive) != 0) continue;
            if (CommonTools::NullToText(rs.value(QStringLiteral("Vista"))).trimmed().compare(tipoVista.trimmed(),
                                                                                          Qt::CaseInsensitive) == 0) {
                resultado = true;
                return;
            }
        }
    });
    // The return inside the lambda ends only the step, so the answer also depends on the step
    // having completed.
    return completo && resultado;
}

}  // namespace Contactos
