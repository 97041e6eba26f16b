#include "contacts/VerificaCampos.h"

#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlRecord>

#include "core/MostrarError.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/StepRunner.h"

namespace {

// The schema a name without one resolves to on this connection; empty where the engine has
// none (SQLite).
QString esquemaPorDefecto(DataAccess& conexion) {
    QString consulta;
    switch (conexion.dialect()) {
        case SqlDialect::SqlServer: consulta = QStringLiteral("SELECT SCHEMA_NAME()"); break;
        case SqlDialect::Oracle: consulta = QStringLiteral("SELECT USER FROM DUAL"); break;
        case SqlDialect::SQLite: return QString();
    }
    Recordset rs;
    conexion.OpenRecordset(consulta, rs);
    return rs.Eof() ? QString() : rs.Fields(0).Text().trimmed();
}

}  // namespace

QList<ColumnaTabla> ColumnasTabla(const QString& tabla, DataAccess& conexion) {
    if (!conexion.Connected())
        throw BuzonError(3709, QStringLiteral("La conexión no está abierta."), QStringLiteral("VerificaCampos"));
    if (!isSafeSqlName(tabla))
        throw BuzonError(ErrorNumbers::Generic, QStringLiteral("Nombre de tabla no válido: %1").arg(tabla),
                         QStringLiteral("VerificaCampos"));
    QList<ColumnaTabla> columnas;
    if (conexion.Connection().sqliteStatements()) {
        // The embedded database: the declared types say what Qt's record of the table does not
        // (a DATETIME column is a date, not a text).
        Recordset rs;
        conexion.OpenRecordset(QStringLiteral("SELECT name, type FROM pragma_table_info(?, 'main') ORDER BY cid"), rs,
                               Ado::adOpenForwardOnly, Ado::adLockReadOnly, {tabla});
        for (; !rs.Eof(); rs.MoveNext())
            columnas.append(
                {rs.text(QStringLiteral("name")), Ado::fromDeclaredType(rs.text(QStringLiteral("type"))).type});
        return columnas;
    }
    // Any other engine: the driver's own column list, for the default schema only.
    const QString esquema = esquemaPorDefecto(conexion);
    // With the default schema dbo, TA_PAISES is looked up as "dbo.TA_PAISES", so a table of the
    // same name in another schema adds no columns.
    const QString nombre = esquema.isEmpty() ? tabla : esquema + QLatin1Char('.') + tabla;
    // Qt returns an empty record for a table it does not find, so the result is then an empty list
    // and not an exception.
    const QSqlRecord registro = conexion.Connection().database().record(nombre);
    for (int i = 0; i < registro.count(); ++i) {
        const QSqlField campo = registro.field(i);
        columnas.append({campo.name(), Ado::fromOdbcType(campo.typeID(), campo.length()).type});
    }
    return columnas;
}

QString VerificaCampos(const QString& tabla, DataAccess& conexion, const QStringList& omitir, bool entreCorchetes,
                       QString& tiposDatos) {
    // Cleared before the step, so after a failure the caller does not keep the types of an earlier
    // call.
    tiposDatos.clear();
    QList<ColumnaTabla> columnas;
    const StepRunner pasos(QStringLiteral("VerificaCampos"), mostrarErrorReporter());
    if (!pasos.step([&] { columnas = ColumnasTabla(tabla, conexion); })) return QString();
    QString lista;
    for (const ColumnaTabla& c : columnas) {
        // An omitted column is left out of both texts, so the entries stay paired: columns CODIGO
        // and NOMBRE with types 3 and 200 give "CODIGO,NOMBRE" and "3,200".
        if (omitir.contains(c.nombre, Qt::CaseInsensitive)) continue;
        if (!lista.isEmpty()) lista += QLatin1Char(',');
        lista += entreCorchetes ? QLatin1Char('[') + c.nombre + QLatin1Char(']') : c.nombre;
        if (!tiposDatos.isEmpty()) tiposDatos += QLatin1Char(',');
        tiposDatos += QString::number(c.tipo);
    }
    return lista;
}
