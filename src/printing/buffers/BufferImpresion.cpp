/*
 * Builds and runs the SQL that adds, stamps, copies and clears rows of AUX_MV_CPTE through the
 * caller's DataAccess. Stamping and copying work on rows already in the table, found by user key
 * and voucher. The callers' values travel as bound parameters, while column names are joined into
 * the statement and so come from, or are checked against, two fixed lists.
 */
#include "printing/buffers/BufferImpresion.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"
#include "workstation/Workstation.h"

namespace BufferImpresion {

namespace {
constexpr int kLargoFormaDePago = 250;
}

QString ClaveUsuario() { return Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName(); }

const QStringList& ColumnasFijas() {
    static const QStringList columnas = {
        QStringLiteral("TC"),        QStringLiteral("USUARIO"),    QStringLiteral("TIPO"),      QStringLiteral("SECCION"),
        QStringLiteral("IDCOMPROBANTE"), QStringLiteral("IDCOMPLEMENTO"), QStringLiteral("COLUMNA1"), QStringLiteral("COLUMNA2"),
        QStringLiteral("COLUMNA3"),  QStringLiteral("COLUMNA4"),   QStringLiteral("COLUMNA5"),  QStringLiteral("COLUMNA6"),
        QStringLiteral("COLUMNA7"),  QStringLiteral("COLUMNA8"),   QStringLiteral("ENCABEZADO"), QStringLiteral("PIEDEPAGINA"),
        QStringLiteral("COLUMNA9"),  QStringLiteral("COLUMNA10"),  QStringLiteral("COLUMNA11")};
    return columnas;
}

const QStringList& ColumnasEscribibles() {
    static const QStringList columnas = [] {
        QStringList c = ColumnasFijas();
        // Adds COLUMNA12 to COLUMNA17, which a writer may fill but which CopiarCopiaRecibo, built
        // on the nineteen fixed columns, does not carry over.
        for (int i = 12; i <= 17; ++i) c << QStringLiteral("COLUMNA%1").arg(i);
        c << QStringLiteral("FORMADEPAGO") << QStringLiteral("IMPORTEENLETRAS") << QStringLiteral("CANTIDAD_ORIGEN")
          << QStringLiteral("IDARTICULO");
        return c;
    }();
    return columnas;
}

long BorrarUsuario(DataAccess& db, const QString& usuario) {
    return db.Run(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?"), {usuario.trimmed()});
}

qint64 AgregarFila(DataAccess& db, const Columnas& columnas) {
    QStringList nombres;
    QStringList marcas;
    QVariantList valores;
    for (const auto& [columna, valor] : columnas) {
        // Column names become SQL text: only the table's own names pass.
        if (!ColumnasEscribibles().contains(columna, Qt::CaseInsensitive))
            throw BuzonError(ErrorNumbers::Generic,
                             QStringLiteral("La columna \"%1\" no existe en AUX_MV_CPTE").arg(columna),
                             QStringLiteral("BufferImpresion"));
        nombres << columna;
        marcas << QStringLiteral("?");
        valores << valor;
    }
    // An INSERT with empty column and value lists is not valid SQL, so a row without columns needs
    // its own form.
    if (nombres.isEmpty()) {
        db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE DEFAULT VALUES"));
    } else {
        db.Run(QStringLiteral("INSERT INTO AUX_MV_CPTE (%1) VALUES (%2)").arg(nombres.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
               valores);
    }
    // Must run on the same connection right after the insert, since another insert in between
    // would change the identity read.
    Recordset rs;
    // The identity of this connection's last insert (no FROM: one row, whatever the table holds).
    db.OpenRecordset(QStringLiteral("SELECT @@IDENTITY AS ID"), rs);
    return rs.Eof() ? 0 : rs.Fields(QStringLiteral("ID")).Value().toLongLong();
}

long EstamparComprobante(DataAccess& db, const QString& usuario, const ClaveComprobante& cpte, const QString& encabezado,
                         const QString& importeEnLetras, const QString& formaDePago) {
    // TIPO is not in the condition, so every copy of the voucher is stamped. The values follow the
    // order of the marks: three to set, then four to match.
    return db.Run(QStringLiteral("UPDATE AUX_MV_CPTE SET ENCABEZADO = ?, IMPORTEENLETRAS = ?, FORMADEPAGO = ? "
                                 "WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?"),
                  {encabezado, importeEnLetras, formaDePago.left(kLargoFormaDePago), usuario.trimmed(), cpte.tc,
                   cpte.idComprobante, cpte.idComplemento});
}

long CopiarCopiaRecibo(DataAccess& db, const QString& usuario, const QString& tc, const QString& idComprobante, int copia) {
    QStringList origen = ColumnasFijas();
    // The new copy number takes the place of TIPO in the SELECT list, so the other eighteen
    // columns are copied unchanged. With `copia` 2, rows of TIPO '1' are added again as TIPO '2'.
    origen[ColumnasFijas().indexOf(QStringLiteral("TIPO"))] = QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO AUX_MV_CPTE (%1) SELECT %2 FROM AUX_MV_CPTE "
                                       "WHERE IDCOMPROBANTE = ? AND TC = ? AND TIPO = '1' AND USUARIO = ? ORDER BY ID")
                            .arg(ColumnasFijas().join(QLatin1Char(',')), origen.join(QLatin1Char(',')));
    // The copy number is bound first because its mark, in the SELECT list, comes before those of
    // the WHERE.
    return db.Run(sql, {QString::number(copia), idComprobante, tc, usuario.trimmed()});
}

}  // namespace BufferImpresion
