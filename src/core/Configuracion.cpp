/*
 * Reads and writes single settings by key in two databases: Cfg, CfgAux and GrabaDfg use the main
 * connection and the session's table, CfgKV and GrabaCfgKV the statistics connection and a fixed
 * table. Both directions build their lookup with consultaClave, so they choose a row by the same
 * rule. Reads then pass through leer and writes through grabar, whose steps show their errors to
 * the operator, except that a write inside a transaction raises them to its caller.
 */
#include "core/Configuracion.h"

#include "commontools/NumberText.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/StepRunner.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

// The statistics database keeps its own settings under this fixed name.
const QString kTablaMetricas = QStringLiteral("TA_CONFIGURACION");

// The reference makes the default stick in the session, so settings can be read before
// CargarConfiguracion has named the table.
QString tablaPrincipal() {
    QString& tabla = Sesion::instance().TablaConfiguracion;
    if (tabla.trimmed().isEmpty()) tabla = QStringLiteral("TA_CONFIGURACION");
    return tabla.trimmed();
}

// For this group Cfg and GrabaDfg drop the group filter, so a key saved only under another group
// is still found.
bool esGrupoDatos(const QString& grupo) { return grupo.compare(kGrupoDatos, Qt::CaseInsensitive) == 0; }

// The values stand in the order of the question marks in the text; a condition added to one needs
// its value added to the other at the same point.
struct Consulta {
    QString sql;
    QVariantList valores;
};

// The statement that finds the row of a key. Without a group filter several rows may match;
// the company-wide one is taken first so that reads and writes of "DATOS" agree on the row.
Consulta consultaClave(const QString& columnas, const QString& tabla, const QString& clave, const QString* grupo,
                       const QString* valor) {
    // A table name cannot be bound as a parameter and is joined into the text, so it has to pass
    // this check first.
    if (!isSafeSqlName(tabla))
        throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de tabla de configuración no válido: %1").arg(tabla),
                         QStringLiteral("buzon"));
    Consulta c;
    c.sql = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE CLAVE = ?");
    c.valores << clave.trimmed();
    if (grupo) {
        c.sql += QStringLiteral(" AND GRUPO = ?");
        c.valores << *grupo;
    } else {
        // The value filter applies only without a group; a caller that passes both gets the group
        // alone.
        if (valor) {
            c.sql += QStringLiteral(" AND VALOR = ?");
            c.valores << *valor;
        }
        c.sql += QStringLiteral(" ORDER BY CASE WHEN GRUPO = 'DATOS' THEN 0 ELSE 1 END");
    }
    // The suite's date-range keys are looked up with the whole statement in capitals.
    const QString k = clave.trimmed();
    if (k.compare(QLatin1String("[FECHA DESDE]"), Qt::CaseInsensitive) == 0 ||
        k.compare(QLatin1String("[FECHA HASTA]"), Qt::CaseInsensitive) == 0) {
        c.sql = c.sql.toUpper();
        // The key is the first value bound, hence index 0. A group or value bound after it keeps
        // its letter case.
        c.valores[0] = k.toUpper();
    }
    return c;
}

// Reads the first matching row: VALOR (or ValorAux when `leerAux`) as the result, " " when
// there is none; nothing when the operator left after an error.
std::optional<QString> leer(DataAccess& db, const std::function<Consulta()>& consulta, const QString& rutina, bool leerAux,
             QString* valorAux) {
    QString resultado;
    Recordset rs;
    const StepRunner runner(rutina, mostrarErrorReporter());
    const StepsOutcome outcome = runner.run({
        [&] {
            // Built inside the step, so that a refused table name is reported like a database
            // error instead of escaping to the caller.
            const Consulta c = consulta();
            db.OpenRecordset(c.sql, rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, c.valores);
        },
        [&] {
            if (!rs.isOpen()) return;
            if (rs.Bof()) {
                // One blank means "no such row", while a row with an empty value gives "". Callers
                // that treat both alike have to trim.
                resultado = QStringLiteral(" ");
                if (valorAux) valorAux->clear();
            } else {
                resultado = rs.text(leerAux ? QStringLiteral("ValorAux") : QStringLiteral("VALOR"));
                if (valorAux) *valorAux = rs.text(QStringLiteral("ValorAux"));
            }
        },
        [&] { db.CloseRecordset(rs); },
    });
    // Leaving after an error can skip the closing step, so the recordset is closed here as well.
    rs.Close();
    if (outcome != StepsOutcome::Completed) return std::nullopt;
    return resultado;
}

// THEME is the one key with a built-in default: a missing row (" ") or a blank value reads as "1".
QString conTema(const QString& clave, const QString& resultado) {
    if (clave.compare(QLatin1String("THEME"), Qt::CaseInsensitive) == 0 && resultado.trimmed().isEmpty())
        return QStringLiteral("1");
    return resultado;
}

// Text passes unchanged; other types, such as the number 0 that ConectarBaseMetricas saves for
// "TimeOut", go through NullToText.
QString textoDe(const QVariant& valor) {
    return valor.typeId() == QMetaType::QString ? valor.toString() : CommonTools::NullToText(valor);
}

// One write request, filled by GrabaDfg or GrabaCfgKV and carried out by grabar. The group is
// stored in the row in any case, but narrows the search only with filtrarGrupo.
struct Escritura {
    QString tabla;
    QString clave;
    QString valor;
    QString valorAux;
    bool politicaNegocio = false;
    QString grupo;
    bool filtrarGrupo = false;
    bool recortarValor = true;
    bool recortarAux = true;
    bool borrar = false;
    QString rutina;
};

// Finds the row or adds one, fills it and updates it; the steps share the recordset and the two
// flags. True means that a row was really written or deleted, so deleting an absent key gives
// false.
bool grabar(DataAccess& db, const Escritura& e) {
    if (!db.Connected()) return false;
    Recordset rs;
    bool terminado = false;  // deleted, or nothing to delete
    bool guardado = false;
    const std::vector<std::function<void()>> pasos = {
        [&] {
            const Consulta c = consultaClave(QStringLiteral("*"), e.tabla, e.clave, e.filtrarGrupo ? &e.grupo : nullptr, nullptr);
            db.OpenRecordset(c.sql, rs, Ado::adOpenDynamic, Ado::adLockOptimistic, c.valores);
        },
        [&] {
            // An ignored error lets the following steps run, so each one checks that the recordset
            // did open.
            if (!rs.isOpen()) return;
            if (e.borrar) {
                // Deleting a key that has no row leaves the table as it is.
                terminado = true;
                if (!rs.Eof()) {
                    rs.Delete();
                    guardado = true;
                }
            } else if (rs.Eof()) {
                rs.AddNew();
            } else {
                rs.MoveFirst();
            }
        },
        [&] {
            if (terminado || !rs.isOpen()) return;
            // An unfiltered search may have found a row of another group, and that row then moves
            // to this one: saving under "DATOS" a key that exists only under "X" changes the "X"
            // row and adds none.
            rs.Fields(QStringLiteral("Grupo")).setValue(e.grupo);
            rs.Fields(QStringLiteral("Clave")).setValue(e.clave.trimmed().toUpper());
            rs.Fields(QStringLiteral("Valor")).setValue(e.recortarValor ? e.valor.trimmed() : e.valor);
            rs.Fields(QStringLiteral("PoliticaNegocio")).setValue(e.politicaNegocio);
            // An empty auxiliary text leaves the stored one alone. To blank it, pass " " with
            // trimming on: it is not empty here and is stored as "".
            if (!e.valorAux.isEmpty())
                rs.Fields(QStringLiteral("valoraux")).setValue(e.recortarAux ? e.valorAux.trimmed() : e.valorAux);
        },
        [&] {
            if (terminado || !rs.isOpen()) return;
            rs.Update();
            guardado = true;
        },
        [&] { db.CloseRecordset(rs); },
    };
    if (db.Connection().inTransaction()) {
        // Inside a caller's transaction (a window's write turn, several keys saved as one) a box
        // would wait with the write lock held: the failure is the caller's to tell once its
        // write is over, and its rollback takes the keys written before.
        for (const auto& paso : pasos) paso();
    } else {
        StepRunner(e.rutina, mostrarErrorReporter()).run(pasos);
    }
    rs.Close();
    return guardado;
}

}  // namespace

// Without a connection the result is "" at once, with no message, and valorAux keeps what it held.
QString Cfg(const QString& clave, QString* valorAux, const QString& grupo) {
    DataAccess& db = ConexionPrincipal();
    if (!db.Connected()) return QString();
    const auto resultado = leer(
        db, [&] { return consultaClave(QStringLiteral("VALOR, valoraux"), tablaPrincipal(), clave, esGrupoDatos(grupo) ? nullptr : &grupo, nullptr); },
        QStringLiteral("Cfg"), false, valorAux);
    return resultado ? conTema(clave, *resultado) : QString();
}

// Returns ValorAux instead of VALOR. A non-empty `valor` picks, among the rows of the key, one
// whose VALOR equals it.
QString CfgAux(const QString& clave, const QString& valor) {
    const auto resultado = leer(
        ConexionPrincipal(),
        [&] { return consultaClave(QStringLiteral("VALOR, valoraux"), tablaPrincipal(), clave, nullptr, valor.isEmpty() ? nullptr : &valor); },
        QStringLiteral("CfgAux"), true, nullptr);
    return resultado.value_or(QString());
}

QString CfgKV(const QString& clave, QString* valorAux) {
    const auto resultado = leer(
        Sesion::instance().ConexionMetricas(),
        [&] { return consultaClave(QStringLiteral("VALOR, valoraux"), kTablaMetricas, clave, nullptr, nullptr); },
        QStringLiteral("CfgKV"), false, valorAux);
    return resultado ? conTema(clave, *resultado) : QString();
}

// `recortar` governs both texts here, whereas GrabaCfgKV always trims the auxiliary one. With
// `borrar` the row is removed and the values passed are not used.
bool GrabaDfg(const QString& clave, const QVariant& valor, const QString& valorAux, bool politicaNegocio,
              const QString& grupo, bool recortar, bool borrar) {
    Escritura e;
    e.tabla = tablaPrincipal();
    e.clave = clave;
    e.valor = textoDe(valor);
    e.valorAux = valorAux;
    e.politicaNegocio = politicaNegocio;
    e.grupo = grupo;
    e.filtrarGrupo = !esGrupoDatos(grupo);
    e.recortarValor = recortar;
    e.recortarAux = recortar;
    e.borrar = borrar;
    e.rutina = QStringLiteral("GrabaDfg");
    return grabar(ConexionPrincipal(), e);
}

bool GrabaCfgKV(const QString& clave, const QVariant& valor, const QString& valorAux, bool politicaNegocio,
                const QString& grupo, bool recortar) {
    Escritura e;
    e.tabla = kTablaMetricas;
    e.clave = clave;
    e.valor = textoDe(valor);
    e.valorAux = valorAux;
    e.politicaNegocio = politicaNegocio;
    e.grupo = grupo;
    // CfgKV reads without a group, so the write searches without one too; the group given is only
    // stored.
    e.filtrarGrupo = false;
    e.recortarValor = recortar;
    e.recortarAux = true;
    e.rutina = QStringLiteral("GrabaCfgKV");
    return grabar(Sesion::instance().ConexionMetricas(), e);
}
