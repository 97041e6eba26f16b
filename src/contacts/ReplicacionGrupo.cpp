/*
 * Repeats one row change of the main database in other databases. ReplicarCambio builds a
 * Replicacion, which checks the request, walks the points of sale and then turns to the group
 * database; each target passes through replicar, which connects, reads the columns, builds the
 * condition and writes. The targets share the session's single ConexionGrupo, so they are handled
 * one after another. Inserts and updates read the row again from the main database, so the change
 * must already be stored there when this runs. A false result from a step ends the whole run.
 */
#include "contacts/ReplicacionGrupo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "commontools/Credentials.h"
#include "commontools/NumberText.h"
#include "contacts/ClavesTabla.h"
#include "contacts/VerificaCampos.h"
#include "core/Booleanos.h"
#include "core/Conexiones.h"
#include "core/Configuracion.h"
#include "core/MostrarError.h"
#include "core/Programa.h"
#include "core/Scripts.h"
#include "core/Sesion.h"
#include "core/TextoFalla.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"

namespace {

const QString kRutinaReplicacion = QStringLiteral("ActualizaGEmpresas");

// Letter case is ignored, so "ta_monedas" and "TA_MONEDAS" are the same table.
bool esNombre(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool esUnaTablaDe(const QString& tabla, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres) {
        if (esNombre(tabla, n)) return true;
    }
    return false;
}

// The value comes without surrounding blanks, so a key that holds only spaces reads as empty.
QString cfg(const char* clave, QString* aux = nullptr) { return Cfg(QString::fromLatin1(clave), aux).trimmed(); }

// The families of tables a point of sale receives, each with the V_TA_TPV flag that keeps a
// point of sale out of it. Nothing else ever reaches a point of sale.
struct Familia {
    const char* excepcion;  // nullptr: always sent
    std::initializer_list<const char*> tablas;
};
// V_MA_PRECIOS, for example, is kept from a point of sale whose OL_ExceptoPrecios is true, while
// TA_CONFIGURACION has no flag that could stop it. The first family that lists a table decides, so
// a table belongs in one family only.
const Familia kFamilias[] = {
    {"OL_ExceptoArticulos", {"V_MA_ARTICULOS", "V_MA_INSUMOS", "S_TA_EQUIV", "V_MA_ARTCATREL"}},
    {"OL_ExceptoPrecios", {"V_MA_PRECIOS", "V_MA_PRECIOSCAB", "V_MA_Precios_Borrador"}},
    {"OL_ExceptoCuentas", {"MA_CUENTAS", "VT_CLIENTES", "VT_PROVEEDORES", "MA_CUENTASADIC", "MA_CLAVEPIN"}},
    {"OL_ExceptoTablas",
     {"TA_CCOSTO",          "TA_CONDIVA",     "TA_CUENTASIVA",    "TA_ESTADOS",         "TA_MONEDAS",
      "TA_PAISES",          "TA_TAREAS",      "TA_TIPODOCUMENTO", "TA_TIPOVEHICULO",    "TA_USUARIOS",
      "V_TA_BANCOS",        "V_TA_CAJAS",     "V_TA_CATEGORIA",   "V_TA_COLORES",       "V_TA_CPRA_VTA",
      "V_TA_CPRA_VTADIAS",  "V_TA_DEPOSITO",  "V_TA_FAMILIAS",    "V_TA_INPUT_COMPRAS", "V_TA_INPUT_VENTAS",
      "V_TA_MOTIVOCPRA",    "V_TA_MOTIVOVTA", "V_TA_MOTIVOSTOCK", "V_TA_PERCEPCION",    "V_TA_ORIGEN",
      "V_TA_RUBROS",        "V_TA_STATUS",    "V_TA_TAREAS",      "V_TA_TECNICOS",      "V_TA_UNIDAD",
      "V_TA_UNIDADNEGOCIO", "V_TA_VENDEDORES"}},
    {nullptr, {"TA_CONFIGURACION"}},
};

// Null means that no family lists the table, and puntosDeVenta then contacts no point of sale.
const Familia* familiaDe(const QString& tabla) {
    for (const Familia& f : kFamilias) {
        if (esUnaTablaDe(tabla, f.tablas)) return &f;
    }
    return nullptr;
}

// Columns never copied: the target numbers its own rows (ID), keeps its own transfer marks and
// notes, and images stay where they were loaded. One list for the column list and the values,
// so the two always match.
bool omitida(const QString& columna) {
    return esUnaTablaDe(columna, {"ID", "IMAGEN", "IMAGE", "TRANSMISION", "RECEPCION", "OBSERVACIONES"});
}
// An update also leaves the additional description to each database.
bool omitidaEnActualizacion(const QString& columna) {
    return omitida(columna) || esNombre(columna, "DescripcionAdicional");
}

// A column name as the statement needs it: bracketed when it is not a plain word.
QString nombreSql(const QString& columna) {
    // A name that already opens with a bracket is taken as quoted and is not quoted a second time.
    if (columna.startsWith(QLatin1Char('['))) return columna;
    bool simple = !columna.isEmpty();
    for (const QChar c : columna) simple = simple && (c.isLetterOrNumber() || c == QLatin1Char('_'));
    // A closing bracket inside the name is doubled so that it does not end the quoting: "Fecha
    // Alta" becomes "[Fecha Alta]" and "a]b" becomes "[a]]b]".
    return simple ? columna
                  : QLatin1Char('[') + QString(columna).replace(QLatin1String("]"), QLatin1String("]]")) +
                        QLatin1Char(']');
}
QString sinCorchetes(const QString& columna) {
    return columna.startsWith(QLatin1Char('[')) && columna.endsWith(QLatin1Char(']'))
               ? columna.mid(1, columna.size() - 2)
               : columna;
}

int tipoDe(const QList<ColumnaTabla>& columnas, const QString& nombre) {
    // The key name may come bracketed, so the brackets go before the comparison. A result of 0
    // means that the list has no such column.
    const QString n = sinCorchetes(nombre);
    for (const ColumnaTabla& c : columnas) {
        if (c.nombre.compare(n, Qt::CaseInsensitive) == 0) return c.tipo;
    }
    return 0;
}

// A key value as its column holds it. Callers pass codes plain or already between apostrophes
// (an apostrophe inside doubled); either way the value is bound, typed by the key column, so
// an alphanumeric code never breaks the statement and a quote in it cannot change it.
QVariant valorDeClave(const QString& texto, int tipo) {
    QString v = texto;
    // The text 'AB''12' with its outer apostrophes becomes AB'12. Without both outer apostrophes
    // the text is left as it is, doubled ones included.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    if (Ado::IsBooleanType(tipo)) return EsVerdadero(v.trimmed(), true) ? 1 : 0;
    if (Ado::IsNumericType(tipo)) {
        bool ok = false;
        // The whole number is tried first because a double cannot hold every 64-bit integer
        // exactly. "12.5" fails here and is read below as a double with a decimal point; "A12"
        // fails both and is bound as text.
        const qlonglong entero = v.trimmed().toLongLong(&ok);
        if (ok) return entero;
        const double numero = QLocale::c().toDouble(v.trimmed(), &ok);
        if (ok) return numero;
    }
    return v;
}

// A value of the main row as the target receives it: Null stays Null, a boolean is 0 or 1,
// everything else goes typed as the main database gave it (numbers and dates never pass
// through a regional text).
QVariant valorParaDestino(Field& campo) {
    if (campo.IsNull()) return QVariant();
    if (Ado::IsBooleanType(campo.Type())) return EsVerdadero(campo.Text(), true) ? 1 : 0;
    return campo.Value();
}

// Whether the target already holds the main row's value. Texts compare ignoring letter case,
// as the suite's databases do; numbers, dates and booleans by what they are.
bool mismoValor(const QVariant& destino, Field& origen) {
    const QVariant o = origen.Value();
    // If either side is Null, the two are equal only when both are.
    if (destino.isNull() || o.isNull()) return destino.isNull() == o.isNull();
    const int tipo = origen.Type();
    if (Ado::IsBooleanType(tipo))
        return EsVerdadero(CommonTools::NullToText(destino), true) == EsVerdadero(origen.Text(), true);
    // Compared as numbers, 1 and 1.00 are equal, which as texts they would not be. If either side
    // does not convert, the text comparison at the end decides.
    if (Ado::IsNumericType(tipo)) {
        bool a = false, b = false;
        const double x = destino.toDouble(&a), y = o.toDouble(&b);
        if (a && b) return x == y;
    }
    // Two valid dates are compared as moments, so the way each driver writes a date does not cause
    // an update.
    if (Ado::IsDateType(tipo)) {
        const QDateTime x = destino.toDateTime(), y = o.toDateTime();
        if (x.isValid() && y.isValid()) return x == y;
    }
    return destino.toString().compare(o.toString(), Qt::CaseInsensitive) == 0;
}

// A condition and the values to bind to it, kept in the order in which armarCondicion adds the
// question marks.
struct Condicion {
    QString texto;
    QVariantList valores;
};

// permisos is read by position: insert, update, delete, each allowed by a "1". With "101" a target
// takes inserts and deletes but no updates. No clave means that ConectarGrupo chooses the password
// itself.
struct Destino {
    QString permisos;
    QString servidor;
    QString base;
    QString usuario;
    std::optional<QString> clave;
};

// Carries one change to all its targets. valores_[i] always belongs to the key column claves_[i],
// so both keep the order of ClavesTabla. The methods are called in the order aceptable,
// puntosDeVenta, grupo.
class Replicacion {
public:
    Replicacion(QString tabla, int operacion, std::array<QString, 6> valores, QString filtro,
                std::function<void()> antesDeAvisar)
        : tabla_(std::move(tabla)),
          operacion_(operacion),
          valores_(std::move(valores)),
          filtro_(std::move(filtro)),
          claves_(ClavesTabla(tabla_)),
          pasos_(kRutinaReplicacion, mostrarErrorReporter()),
          antesDeAvisar_(std::move(antesDeAvisar)) {}

    // Refuses a change the targets could not find by its key; false when refused (reported).
    bool aceptable() const {
        QString motivo;
        // Table and key names become part of the SQL text, where they cannot be bound as values,
        // so they must pass isSafeSqlName.
        if (!isSafeSqlName(tabla_)) motivo = QStringLiteral("El nombre de la tabla \"%1\" no es válido.").arg(tabla_);
        bool conValor = !filtro_.trimmed().isEmpty();
        // The loop ends at the first reason found, so one message is shown. An empty value is
        // skipped, key column or not, because armarCondicion adds no term for it.
        for (std::size_t i = 0; i < valores_.size() && motivo.isEmpty(); ++i) {
            if (valores_[i].isEmpty()) continue;
            conValor = true;
            if (claves_[i].isEmpty() || !isSafeSqlName(claves_[i]))
                motivo = QStringLiteral("La tabla %1 no tiene la columna clave %2 para replicar el cambio.")
                             .arg(tabla_)
                             .arg(i + 1);
        }
        if (motivo.isEmpty() && !conValor)
            motivo = QStringLiteral(
                         "No se replicó el cambio de %1: falta el valor de su clave y alcanzaría a todas las filas.")
                         .arg(tabla_);
        if (motivo.isEmpty()) return true;
        MostrarError({ErrorNumbers::Generic, motivo, kRutinaReplicacion}, Dialogs::OKOnly | Dialogs::Critical,
                     kRutinaReplicacion);
        return false;
    }

    // False when the operator chose to leave.
    bool puntosDeVenta() {
        const Familia* familia = familiaDe(tabla_);
        // No family means nothing to send here; true lets the group database have its turn.
        if (!familia) return true;
        struct Punto {
            QString codigo, descripcion, servidor, base, usuario, clave;
            bool exceptuado = false;
        };
        std::vector<Punto> puntos;
        const bool leidos = pasos_.step([&] {
            // The list is emptied inside the step, so running the step again cannot add the same
            // points twice.
            puntos.clear();
            Recordset rs;
            ConexionPrincipal().OpenRecordset(
                QStringLiteral(
                    "SELECT * FROM V_TA_TPV  with(nolock)  WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO "),
                rs);
            for (; !rs.Eof(); rs.MoveNext()) {
                Punto p{rs.text(QStringLiteral("CODIGO")),  rs.text(QStringLiteral("Descripcion")),
                        rs.text(QStringLiteral("Server")),  rs.text(QStringLiteral("Dbname")),
                        rs.text(QStringLiteral("Usuario")), rs.text(QStringLiteral("Password"))};
                // A Null flag counts as false.
                if (familia->excepcion) p.exceptuado = EsVerdadero(rs.text(QString::fromLatin1(familia->excepcion)));
                puntos.push_back(std::move(p));
            }
        });
        // False means that the operator left, and ReplicarCambio then does not go on to the group
        // database.
        if (!leidos) return false;

        const bool porNombre = LoginConNombreDeBase();
        for (const Punto& p : puntos) {
            if (p.exceptuado) continue;
            // With database-name logins the stored user and password play no part: a point whose
            // Dbname is TPV01 uses TPV01 for both. Otherwise the stored password is decoded first.
            const QString usuario = porNombre ? p.base : p.usuario;
            const QString clave = porNombre ? p.base : CommonTools::DecodeText(p.clave);
            // This connection only shows whether the point answers; it is closed again below, and
            // replicar does the writing over ConexionGrupo. A point that does not answer is
            // announced and skipped, and the others still get the change.
            if (!ConectarBaseRemota(p.servidor, p.base, usuario, clave, p.codigo, QString(), true)) {
                Dialogs::MsgBox(QStringLiteral("No se pudo conectar al Punto de ventas ") + p.descripcion,
                                Dialogs::Information, QStringLiteral("Aviso al operador"));
                continue;
            }
            DataAccess& remota = Sesion::instance().ConexionRemota();
            remota.Disconnect();
            // Points of sale accept all three operations, hence "111". Under database-name logins
            // no password is passed, as ConectarGrupo derives it from the database name.
            if (!replicar({QStringLiteral("111"), NombreServidor(p.servidor.trimmed()), p.base, p.usuario,
                           porNombre ? std::nullopt : std::optional<QString>(clave)}))
                return false;
        }
        return true;
    }

    bool grupo() {
        if (!TablaEnGrupo(tabla_)) return true;
        // Here the permissions come from the configuration, read by position as in Destino.
        // Passing no password makes ConectarGrupo use GRP_Password, unless database-name logins
        // are on.
        return replicar({cfg("GRP_Tipos"), cfg("GRP_Server"), cfg("GRP_Base"), cfg("GRP_User"), std::nullopt});
    }

private:
    // One target. False when the operator chose to leave; a step the operator ignores leaves
    // this target and goes on with the next.
    bool replicar(Destino d) {
        DataAccess& destino = Sesion::instance().ConexionGrupo();
        bool listo = false;
        // Separates the two ways a step can fail. The return value is false when the operator
        // leaves, which ends the run; listo stays false when the step was ignored, which ends this
        // target only. That is why the steps below test the return value first and listo second.
        const auto paso = [&](const StepRunner& pasos, const std::function<void()>& fn) {
            listo = false;
            return pasos.step([&] {
                fn();
                listo = true;
            });
        };

        if (!paso(pasos_, [&] {
                ConectarGrupo(d.servidor, d.base, d.usuario, d.clave);
                // ConectarGrupo leaves the check of the connection to its caller, so a closed
                // connection is turned into an exception here that the step can report.
                if (!destino.Connected()) {
                    const QString causa = destino.ConnectFailure();
                    throw BuzonError(ErrorNumbers::Generic,
                                     QStringLiteral("No se pudo conectar a la base de datos %1 Server: %2. %3")
                                         .arg(d.base, destino.Server, causa),
                                     QStringLiteral("DataAccess"));
                }
            }))
            return false;
        if (!listo) return true;

        // The columns are read from the target, not from the main database: their types decide how
        // the key values are bound, and their names decide what an insert copies.
        QList<ColumnaTabla> columnas;
        const StepRunner pasosColumnas(QStringLiteral("VerificaCampos"), mostrarErrorReporter());
        if (!paso(pasosColumnas, [&] { columnas = ColumnasTabla(tabla_, destino); })) return false;
        if (!listo) return true;

        const Condicion condicion = armarCondicion(columnas);
        if (operacion_ == 1 || operacion_ == 2) {
            QString tablaPrueba = tabla_;
            // The prefixed name serves only the query that looks for the row; the writes below use
            // tabla_ without it.
            if (esUnaTablaDe(tabla_, {"MA_CUENTAS", "V_TA_DEPOSITO", "MV_ASIENTOS", "V_TA_FAMILIAS", "V_TA_CAJAS"}))
                tablaPrueba = QStringLiteral("@admin_") + tabla_;
            bool existe = false;
            std::vector<std::pair<QString, QVariant>> filaDestino;
            if (!paso(pasos_, [&] {
                    // Names and values are copied out because the recordset ends with this step,
                    // while actualizar needs them afterwards. Only the first matching row is kept.
                    filaDestino.clear();
                    Recordset rs;
                    destino.OpenRecordset(QStringLiteral("SELECT * FROM ") + tablaPrueba + condicion.texto, rs,
                                          Ado::adOpenForwardOnly, Ado::adLockReadOnly, condicion.valores);
                    existe = !rs.Eof();
                    if (existe) {
                        for (int i = 0; i < rs.FieldCount(); ++i)
                            filaDestino.emplace_back(rs.Fields(i).Name(), rs.Fields(i).Value());
                    }
                }))
                return false;
            if (!listo) return true;
            // What the target holds decides, not operacion_: a 1 for a row it already has becomes
            // an update, and a 2 for a row it lacks becomes an insert. Without the permission for
            // that write nothing is sent and the target counts as done.
            if (!existe) {
                if (d.permisos.left(1) == QLatin1String("1"))
                    return paso(pasos_, [&] { insertar(destino, columnas, condicion); });
            } else if (d.permisos.mid(1, 1) == QLatin1String("1")) {
                return paso(pasos_, [&] { actualizar(destino, filaDestino, condicion); });
            }
        } else if (operacion_ == 3 && d.permisos.mid(2, 1) == QLatin1String("1")) {
            // A delete needs no lookup, since it does nothing where the row is absent. The
            // condition cannot be empty here: aceptable has already refused a change with neither
            // key value nor filter.
            const QString sql = QStringLiteral("DELETE ") + tabla_ + condicion.texto;
            return paso(pasos_, [&] { escribir(destino, sql, condicion.valores); });
        }
        return true;
    }

    Condicion armarCondicion(const QList<ColumnaTabla>& columnas) const {
        Condicion c;
        // The filter opens the condition and the keys follow with AND. Filter "BAJA = 0" and key
        // CODIGO with value 7 give " WHERE BAJA = 0 AND CODIGO = ?" with 7 bound. A filter that
        // brings its own WHERE is taken unchanged.
        if (!filtro_.isEmpty())
            c.texto = filtro_.contains(QLatin1String("WHERE "), Qt::CaseInsensitive)
                          ? filtro_
                          : QStringLiteral(" WHERE ") + filtro_;
        for (std::size_t i = 0; i < valores_.size(); ++i) {
            if (valores_[i].isEmpty()) continue;
            c.texto += (c.texto.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
                       nombreSql(claves_[i]) + QStringLiteral(" = ?");
            c.valores << valorDeClave(valores_[i], tipoDe(columnas, claves_[i]));
        }
        return c;
    }

    void insertar(DataAccess& destino, const QList<ColumnaTabla>& columnas, const Condicion& condicion) {
        // One list serves both the SELECT on the main database and the INSERT on the target, so
        // the value at position i belongs to the column at position i.
        QStringList lista;
        for (const ColumnaTabla& c : columnas) {
            if (!omitida(c.nombre)) lista << nombreSql(c.nombre);
        }
        if (lista.isEmpty()) return;
        // The database name goes between brackets in the query, so a closing bracket in it has to
        // be doubled.
        const QString base = QString(ConexionPrincipal().Database).replace(QLatin1String("]"), QLatin1String("]]"));
        Recordset rs;
        ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT ") + lista.join(QLatin1Char(',')) +
                                              QStringLiteral(" FROM [") + base + QStringLiteral("].DBO.") + tabla_ +
                                              condicion.texto,
                                          rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, condicion.valores);
        // When the condition matches several rows, the last one read is the one copied.
        QVariantList valores;
        bool hayFila = false;
        for (; !rs.Eof(); rs.MoveNext()) {
            // Pending window events are handled between rows, so other code of the program can run
            // in the middle of this loop.
            QCoreApplication::processEvents();
            valores.clear();
            for (int i = 0; i < rs.FieldCount(); ++i) valores << valorParaDestino(rs.Fields(i));
            hayFila = true;
        }
        rs.Close();
        // The main database no longer holds the row: there is nothing to copy.
        if (!hayFila) return;
        QStringList marcas;
        for (int i = 0; i < lista.size(); ++i) marcas << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO ") + tabla_ + QStringLiteral("(") +
                            lista.join(QLatin1Char(',')) + QStringLiteral(")  VALUES (") +
                            marcas.join(QLatin1Char(',')) + QStringLiteral(")");
        // A refused insert is shown but, unlike in escribir, not logged. The exception stops here,
        // so the step counts as done and the next target follows.
        try {
            destino.Run(sql, valores);
        } catch (const DbFailure& e) {
            if (antesDeAvisar_) antesDeAvisar_();
            Dialogs::MsgBox(TextoFalla(FormaFalla::EnBaseDeDatos, e.error()), Dialogs::Information,
                            QStringLiteral("Atencion"));
        }
    }

    void actualizar(DataAccess& destino, const std::vector<std::pair<QString, QVariant>>& filaDestino,
                    const Condicion& condicion) {
        QStringList sets;
        QVariantList valores;
        {
            // The recordset lives only in this block, so it is gone before the target is written;
            // the values needed are copied into valores first.
            Recordset rs;
            ConexionPrincipal().OpenRecordset(QStringLiteral("SELECT * FROM  ") + tabla_ + condicion.texto, rs,
                                              Ado::adOpenForwardOnly, Ado::adLockReadOnly, condicion.valores);
            // Without the row in the main database there is nothing to compare, and the target's
            // row stays as it is.
            if (rs.Eof()) return;
            // By name: the two databases may hold the columns in another order.
            for (const auto& [nombre, valor] : filaDestino) {
                // A column takes part only when both databases have it, so an extra column on
                // either side does not break the update.
                if (omitidaEnActualizacion(nombre) || !rs.hasField(nombre)) continue;
                Field& campo = rs.Fields(nombre);
                if (mismoValor(valor, campo)) continue;
                sets << nombreSql(nombre) + QStringLiteral(" = ?");
                valores << valorParaDestino(campo);
            }
        }
        // Equal rows send no statement at all.
        if (sets.isEmpty()) return;
        // The new values come before those of the condition because their question marks do: in
        // "SET PRECIO = ? WHERE CODIGO = ?" the price is bound first.
        escribir(destino,
                 QStringLiteral("UPDATE ") + tabla_ + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                     condicion.texto,
                 valores + condicion.valores);
    }

    // An update or a delete: a statement the target refuses is logged in AUX_ERR and shown,
    // and the next target still gets the change.
    void escribir(DataAccess& destino, const QString& sql, const QVariantList& valores) {
        try {
            destino.Run(sql, valores);
        } catch (const DbFailure& e) {
            QString proceso = NombreEjecutable() + QLatin1Char('/') + destino.Server;
            // The log entry is written before the box opens, so it does not wait for the
            // operator's answer.
            GrabarErrorAux(sql, proceso, e.nativeError(), e.error().Description);
            if (antesDeAvisar_) antesDeAvisar_();
            Dialogs::MsgBox(TextoFalla(FormaFalla::Descripcion, e.error()) +
                                QStringLiteral("\r\nNo se pudo actualizar la base de datos ") + destino.Database +
                                QStringLiteral(" Server: ") + destino.Server,
                            Dialogs::Critical, QStringLiteral("Atención"));
        }
    }

    // tabla_ must stay declared before claves_: members are initialised in declaration order, and
    // claves_ is computed from tabla_.
    QString tabla_;
    int operacion_;
    std::array<QString, 6> valores_;
    QString filtro_;
    ClavesDeTabla claves_;
    StepRunner pasos_;
    std::function<void()> antesDeAvisar_;
};

}  // namespace

bool LoginConNombreDeBase() {
    // Letter case does not matter, so "si" counts too; any other text, the empty one included,
    // means false.
    return cfg("GRP_LoginNombreBase").compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

void ConectarGrupo(QString& servidor, QString& baseDatos, QString& usuario, const std::optional<QString>& clave) {
    if (servidor.trimmed().isEmpty()) servidor = cfg("GRP_Server");
    if (baseDatos.trimmed().isEmpty()) baseDatos = cfg("GRP_Base");
    if (usuario.trimmed().isEmpty()) usuario = cfg("GRP_User");
    DataAccess& grupo = Sesion::instance().ConexionGrupo();
    // The connection object is shared by all targets, so the previous one is closed before its
    // settings are replaced.
    if (grupo.Connected()) grupo.Disconnect();
    // The main connection's provider, except the embedded one: a target named by its server is
    // never a file of this workstation, and a missing one is never created here.
    const QString proveedor = ConexionPrincipal().DefaultProvider();
    grupo.Provider = proveedor == QLatin1String("SQLITE") ? QString() : proveedor;
    grupo.CreateIfMissing = false;
    // "CENTRAL:2" is reduced to "CENTRAL"; a name without a colon is kept whole.
    grupo.Server = servidor.section(QLatin1Char(':'), 0, 0).trimmed();
    grupo.Database = baseDatos.trimmed();
    if (LoginConNombreDeBase()) {
        // Database must be assigned before this point, because user and password are copied from
        // it.
        grupo.User = grupo.Database;
        grupo.Password = grupo.Database;
    } else {
        grupo.User = usuario.trimmed();
        // A given clave is used as it is, even when empty, so it must arrive already decoded. Only
        // a missing one falls back to the configured password, which is decoded here.
        grupo.Password = clave ? *clave : CommonTools::DecodeText(cfg("GRP_Password"));
    }
    grupo.Connect(false, 3, QString(), true, true);
}

bool TablaEnGrupo(const QString& tablaDada) {
    const QString tabla = SinPrefijoAdmin(tablaDada);
    // Only the exact value "0" lets the group take part; any other, the empty one included, keeps
    // every table out.
    if (cfg("GRP_Deshabilitado") != QLatin1String("0")) return false;
    bool resultado = false;
    QString lista;
    // The list is delivered through the pointer argument; the returned value is not used.
    Cfg(QStringLiteral("GRP_Tablas"), &lista);
    lista = lista.trimmed();
    if (!lista.isEmpty()) {
        // A name counts only with a bar on both sides, so a short name is not found inside a
        // longer one. "TA_PAISES|TA_TAREAS|" gets its first bar here, and then TA_PAISES is found
        // as well.
        if (!lista.startsWith(QLatin1Char('|'))) lista.prepend(QLatin1Char('|'));
        // The work-order tables count as listed whenever a list is set, as the suite has always
        // sent them.
        resultado = lista.contains(QLatin1Char('|') + tabla + QLatin1Char('|'), Qt::CaseInsensitive) ||
                    tabla.contains(QLatin1String("V_MV_STATUS"), Qt::CaseInsensitive) ||
                    tabla.contains(QLatin1String("V_MV_CPTE"), Qt::CaseInsensitive);
    }
    // These two tables go to the group even when no list is set.
    if (esUnaTablaDe(tabla, {"ma_contactos_cuentas", "ma_cuentas_servicios"})) resultado = true;
    if (esUnaTablaDe(tabla, {"MA_CUENTAS", "MA_CUENTASADIC"})) {
        // GRP_CHECKS can only take a table out, never bring one in. The first character governs
        // when ParametroAdicional is "1", the third otherwise: with "011" the tables are held back
        // in the first case and left as decided above in the second. When the third is needed and
        // the text is shorter, nothing changes.
        const QString checks = cfg("GRP_CHECKS");
        if (!checks.isEmpty()) {
            const bool adicional = Sesion::instance().ParametroAdicional == QLatin1String("1");
            const QChar gobierna = adicional ? checks.at(0) : (checks.size() > 2 ? checks.at(2) : QChar());
            if (gobierna == QLatin1Char('0')) resultado = false;
        }
    }
    return resultado;
}

void ReplicarCambio(const QString& tabla, int operacion, const std::array<QString, 6>& valoresClave,
                    const QString& filtro, const std::function<void()>& antesDeAvisar) {
    Replicacion r(SinPrefijoAdmin(tabla), operacion, valoresClave, filtro, antesDeAvisar);
    // Only the three writing operations are checked. Any other value still connects to the targets
    // and reads their columns, but replicar then writes nothing.
    if ((operacion >= 1 && operacion <= 3) && !r.aceptable()) return;
    // The points of sale go first, and an operator who leaves there also cancels the group
    // database.
    if (!r.puntosDeVenta()) return;
    r.grupo();
}
