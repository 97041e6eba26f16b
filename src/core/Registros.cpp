/*
 * Looks up single rows on the main connection. ExisteRegistro builds a statement, opens it and
 * tests for a row as three steps of a StepRunner, so a failure is answered in a box and the later
 * steps must cope with one that was ignored. ExisteCuenta opens its statements directly and tries
 * two columns in turn. Both open into the caller's recordset when one is given, else into a local
 * one that ends with the call. Searched values are bound as parameters, while a free condition is
 * joined into the text.
 */
#include "core/Registros.h"

#include "commontools/NumberText.h"
#include "core/Fechas.h"
#include "core/Montos.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlServerDialect.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"

QString CodigoEstadoF() {
    return CommonTools::NullToText(ConexionPrincipal().LookupValue(QStringLiteral("v_ta_status"), QStringLiteral("F"),
                                                                    QStringLiteral("codigoestado"), QStringLiteral("tipo"), 8));
}

bool ExisteRegistro(const QString& tabla, const QString& valor, const QString& campo, Recordset* rs, int tipoClave,
                    const QString& condicion, bool soloLectura) {
    DataAccess& db = ConexionPrincipal();
    bool existe = false;
    Recordset local;
    Recordset& r = rs ? *rs : local;
    QString sql;
    QVariantList valores;
    const ErrorReporterFn aviso = [](const ErrorInfo& e, int botones, const QString&) {
        return Dialogs::MsgBox(e.description, botones, QStringLiteral("Aviso al Operador"));
    };
    const StepRunner runner(QStringLiteral("ExisteRegistro"), aviso);
    runner.run({
        [&] {
            // Names cannot be bound as parameters, so they are checked before they are joined into
            // the text. A refused name leaves `sql` empty, which the next step tests.
            if (!isSafeSqlName(tabla))
                throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de tabla no válido: %1").arg(tabla), QStringLiteral("buzon"));
            if (!condicion.isEmpty()) {
                // A condition that brings its own WHERE is recognised by the word with a blank on
                // both sides; "Codigo = 5" gets the word added.
                const bool tieneWhere = condicion.contains(QLatin1String(" WHERE "), Qt::CaseInsensitive);
                sql = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)  ") +
                      (tieneWhere ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) + condicion;
                return;
            }
            if (!isSafeSqlName(campo))
                throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de campo no válido: %1").arg(campo), QStringLiteral("buzon"));
            const QString inicio = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral("  with(nolock)  WHERE ");
            switch (tipoClave) {
            case 8: {
                // The trimmed column loses its collation on SQLite: compare it as SQL Server would.
                const QString colacion = db.dialect() == SqlDialect::SQLite
                                             ? QStringLiteral(" COLLATE ") + QLatin1String(SqlServerDialect::kCollation)
                                             : QString();
                // The column alone is trimmed, the value is bound as given: a stored "  12"
                // matches "12".
                sql = inicio + QStringLiteral("LTRIM(RTRIM(") + campo + QStringLiteral(")) = ?") + colacion;
                valores = {valor};
                break;
            }
            case 7: {
                const QDateTime fecha = TextoAFecha(valor.trimmed());
                sql = inicio + campo + QStringLiteral(" = ?");
                // Text that is no valid date is still bound, trimmed, and the comparison is left
                // to the database.
                valores = {fecha.isValid() ? QVariant(fecha) : QVariant(valor.trimmed())};
                break;
            }
            case 3: case 4: case 5:
                sql = inicio + campo + QStringLiteral(" = ?");
                valores = {ValorInicial(valor)};
                break;
            default:
                sql = inicio + campo + QStringLiteral(" = ?");
                valores = {valor};
                break;
            }
        },
        [&] {
            // The caller's recordset may be open from an earlier search. Closing it before the
            // empty test keeps the last step from taking old rows for a match.
            if (r.isOpen()) r.Close();
            if (sql.isEmpty()) return;  // no statement to run: its building failed and was ignored
            if (soloLectura || !rs) {
                db.OpenRecordset(sql, r, Ado::adOpenForwardOnly, Ado::adLockReadOnly, valores);
            } else {
                db.OpenRecordset(sql, r, Ado::adOpenDynamic, Ado::adLockOptimistic, valores);
            }
        },
        [&] { existe = r.isOpen() && !r.Bof(); },
    });
    local.Close();
    return existe;
}

bool ExisteCuenta(QString& codigo, Recordset* rs, bool soloLectura, bool& porCodigoOpcional) {
    Recordset local;
    Recordset& r = rs ? *rs : local;
    DataAccess& db = ConexionPrincipal();
    // `codigo` is captured by reference and bound at each call, so it may be overwritten after a
    // match but not before: the second search needs the caller's text.
    auto buscar = [&](const QString& columna) {
        const QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") + columna + QStringLiteral(" =  ?");
        if (soloLectura) {
            db.OpenRecordset(sql, r, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {codigo});
        } else {
            db.OpenRecordset(sql, r, Ado::adOpenDynamic, Ado::adLockOptimistic, {codigo});
        }
        return !r.Eof();
    };
    const QString primera = porCodigoOpcional ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo");
    if (buscar(primera)) {
        codigo = r.text(QStringLiteral("Codigo"));
        return true;
    }
    if (porCodigoOpcional) return buscar(QStringLiteral("Codigo"));
    // For an account with Codigo "100" and CodigoOpcional "CAJA", asking for "CAJA" by Codigo
    // fails first, then matches here and hands back "100".
    if (buscar(QStringLiteral("CodigoOpcional"))) {
        porCodigoOpcional = true;
        codigo = r.text(QStringLiteral("Codigo"));
        return true;
    }
    return false;
}
