// The workbook export of a query, read back by openpyxl: cell types, formats, fills, the title
// rows, the totals formula, the "ID" columns, and the old file kept when an export is cancelled.
#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

#include "fixtures/SesionDatabaseTest.h"
#include "grid/KvDbGrid.h"
#include "grid/export/ExportarConsulta.h"

namespace {

// Every cell of the first sheet as {"A1": {"v": value, "t": type, "f": format, "fill": rgb, "b": bold}},
// with "_sheets" (how many sheets) and "_anchos" (the widths set, by column letter).
QJsonObject leerLibro(const QString& ruta) {
    static const char* kScript = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
out = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None and c.fill.fgColor.rgb in (None, '00000000'):
            continue
        v = c.value
        if hasattr(v, 'isoformat'):
            v = v.isoformat()
        out[c.coordinate] = {'v': v, 't': c.data_type, 'f': c.number_format,
                             'fill': str(c.fill.fgColor.rgb) if c.fill.fill_type else '', 'b': bool(c.font.b)}
out['_sheets'] = len(openpyxl.load_workbook(sys.argv[1]).worksheets)
out['_anchos'] = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
print(json.dumps(out))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript), ruta});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class ExportarConsultaTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        seed(QStringLiteral(
            "CREATE TABLE EXPO (ID INTEGER PRIMARY KEY, Cantidad INT, Importe DECIMAL(14,2), Tasa FLOAT, "
            "Codigo NVARCHAR(10), Fecha DATETIME, Hora DATETIME, FhUltimoCosto DATETIME, Nota NVARCHAR(20))"));
        ASSERT_TRUE(dir.isValid());
        ruta = dir.filePath(QStringLiteral("salida.xlsx"));
    }
    void llenar(int filas) {
        Transaction guard(db);
        for (int i = 1; i <= filas; ++i)
            db.Run(QStringLiteral("INSERT INTO EXPO VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {i, i == 2 ? 0 : 7, 1234.5, 2.5, QStringLiteral("0012"), QDateTime(QDate(2024, 3, 15), QTime(0, 0)),
                    QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)), QDateTime(QDate(2024, 3, 16), QTime(8, 0)),
                    i == 3 ? QVariant() : QVariant(QStringLiteral(" texto "))});
        guard.commit();
    }
    OpcionesExportacion opciones(const QString& sql) {
        OpcionesExportacion o;
        o.sql = sql;
        o.destino = ruta;
        o.fecha = QDate(2026, 12, 13);
        return o;
    }
    QTemporaryDir dir;
    QString ruta;
};

TEST(LetraColumnaTest, NombresA1HastaLaUltimaColumna) {
    const std::pair<int, const char*> casos[] = {{0, "A"},     {25, "Z"},    {26, "AA"},   {51, "AZ"},
                                                 {52, "BA"},   {701, "ZZ"},  {702, "AAA"}, {16383, "XFD"},
                                                 {16384, ""}};
    for (const auto& [i, letras] : casos) EXPECT_EQ(LetraColumna(i), QLatin1String(letras)) << i;
    EXPECT_THROW(LetraColumna(-1), std::out_of_range);
}

TEST_F(ExportarConsultaTest, CeldasFormatosSombrasYTotales) {
    llenar(40);
    OpcionesExportacion o = opciones(QStringLiteral("SELECT ID, Cantidad, Importe, Tasa, Codigo, Fecha, Hora, FhUltimoCosto, Nota FROM EXPO ORDER BY ID"));
    o.titulo = QStringLiteral("Ventas");
    o.camposTotaliza = QStringLiteral("Cantidad,Importe, Tasa,importe");
    ASSERT_EQ(ExportarConsulta(db, o), ResultadoExportacion::Completa);
    const QJsonObject c = leerLibro(ruta);
    EXPECT_EQ(c["_sheets"].toInt(), 2);
    // Title row, then the header in row 2 without the ID column: every title over its data.
    EXPECT_EQ(c["B1"]["v"].toString(), "Ventas");
    EXPECT_EQ(c["H1"]["v"].toString(), "13/12");
    const char* titulos[] = {"Cantidad", "Importe", "Tasa", "Codigo", "Fecha", "Hora", "FhUltimoCosto", "Nota"};
    for (int i = 0; i < 8; ++i) {
        const QString celda = QStringLiteral("%1%2").arg(QChar(u'A' + i)).arg(2);
        EXPECT_EQ(c[celda]["v"].toString(), titulos[i]) << celda.toStdString();
        EXPECT_EQ(c[celda]["fill"].toString(), "FF0000FF");
        EXPECT_TRUE(c[celda]["b"].toBool());
    }
    // Whole numbers without format, decimals "#,##0.00", a float and a coded text as text "@".
    EXPECT_EQ(c["A3"]["v"].toInt(), 7);
    EXPECT_EQ(c["A3"]["t"].toString(), "n");
    EXPECT_EQ(c["A3"]["f"].toString(), "General");
    EXPECT_EQ(c["A4"]["v"].toString(), "0");  // a zero goes in as text
    EXPECT_EQ(c["A4"]["t"].toString(), "s");
    EXPECT_DOUBLE_EQ(c["B3"]["v"].toDouble(), 1234.5);
    EXPECT_EQ(c["B3"]["f"].toString(), "#,##0.00");
    EXPECT_EQ(c["C3"]["v"].toString(), "2,5");
    EXPECT_EQ(c["C3"]["f"].toString(), "@");
    EXPECT_EQ(c["D3"]["v"].toString(), "0012");
    EXPECT_EQ(c["D3"]["f"].toString(), "@");
    // Dates: a date alone as a date; a time of day as the time; FhUltimoCosto keeps the date.
    EXPECT_EQ(c["E3"]["v"].toString(), "2024-03-15T00:00:00");
    EXPECT_EQ(c["E3"]["f"].toString(), "dd/mm/yyyy");
    EXPECT_EQ(c["F3"]["f"].toString(), "hh:mm:ss");
    EXPECT_TRUE(c["F3"]["v"].toString().contains("10:20:30"));
    EXPECT_EQ(c["G3"]["v"].toString(), "2024-03-16T00:00:00");
    EXPECT_EQ(c["H3"]["v"].toString(), "texto");
    EXPECT_FALSE(c["H5"].toObject().contains("v") && !c["H5"]["v"].isNull());  // a Null stays empty
    // Row fills: odd sheet rows grey, even rows none.
    EXPECT_EQ(c["A3"]["fill"].toString(), "FFC0C0C0");
    EXPECT_EQ(c["A4"]["fill"].toString(), "");
    // Totals right under the 40 records, names compared exactly ("importe" and " Tasa" match
    // nothing).
    EXPECT_EQ(c["A43"]["v"].toString(), "=SUM(A3:A42)");
    EXPECT_TRUE(c["A43"]["b"].toBool());
    EXPECT_EQ(c["B43"]["v"].toString(), "=SUM(B3:B42)");
    EXPECT_FALSE(c.contains("C43"));
}

TEST_F(ExportarConsultaTest, SinFilasOCanceladaConservaElLibroAnterior) {
    {
        QFile viejo(ruta);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("anterior");
    }
    auto contenido = [&] {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    EXPECT_EQ(ExportarConsulta(db, opciones(QStringLiteral("SELECT * FROM EXPO"))), ResultadoExportacion::SinFilas);
    EXPECT_EQ(ExportarConsulta(db, opciones(QStringLiteral("SELECT * FROM NO_EXISTE"))), ResultadoExportacion::SinFilas);
    llenar(10);
    OpcionesExportacion o = opciones(QStringLiteral("SELECT * FROM EXPO"));
    o.camposTotaliza = QStringLiteral("Cantidad");
    o.progreso = [](qint64 hechos, qint64) { return hechos == 5; };
    EXPECT_EQ(ExportarConsulta(db, o), ResultadoExportacion::Cancelada);
    EXPECT_EQ(contenido(), "anterior");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"salida.xlsx"});

    o.progreso = nullptr;
    EXPECT_EQ(ExportarConsulta(db, o), ResultadoExportacion::Completa);
    const QJsonObject c = leerLibro(ruta);
    EXPECT_EQ(c["A12"]["v"].toString(), "=SUM(A2:A11)");
}

// The grid's own export (the "Excel" button under the suite's customer and schedule programs):
// "ID" and the totals' names compared ignoring case, every column's width, the progress in the
// filter bar's box; the query export compares exactly and leaves the last width.
TEST_F(ExportarConsultaTest, ElExportePropioDeLaGrillaIgnoraMayusculasYAnchaTodasLasColumnas) {
    llenar(3);
    const QString sql = QStringLiteral("SELECT ID AS id, Cantidad, Nota FROM EXPO ORDER BY ID");
    KvDbGrid grilla;
    grilla.TotalRegistros = 3;
    ASSERT_TRUE(grilla.ExportarExcelPorRS(sql, false, QStringLiteral("Ventas"), QString(), ruta, grilla.PicMsg, 0, QStringLiteral("cantidad")));
    EXPECT_EQ(grilla.UltimoLibro, ruta);
    EXPECT_TRUE(grilla.PicMsg->isHidden());
    EXPECT_TRUE(grilla.CmdCancel->isHidden());
    EXPECT_TRUE(grilla.PicMsg->toolTip().endsWith(QStringLiteral("Ventas Leidos: 3 DE 3 Avance:  100%"))) << grilla.PicMsg->toolTip().toStdString();
    const QJsonObject c = leerLibro(ruta);
    EXPECT_EQ(c["A2"]["v"].toString(), "Cantidad");
    EXPECT_EQ(c["B2"]["v"].toString(), "Nota");
    EXPECT_EQ(c["A6"]["v"].toString(), "=SUM(A3:A5)");
    // Both columns at 500 / 90 (their sizes are smaller), the last one too.
    ASSERT_TRUE(c["_anchos"].toObject().contains("B"));
    EXPECT_GT(c["_anchos"]["A"].toDouble(), 5.5);
    EXPECT_EQ(c["_anchos"]["B"].toDouble(), c["_anchos"]["A"].toDouble());

    // The query export of the same query: "id" is a column of its own, "cantidad" sums nothing,
    // the last column keeps the default width.
    OpcionesExportacion o = opciones(sql);
    o.camposTotaliza = QStringLiteral("cantidad");
    ASSERT_EQ(ExportarConsulta(db, o), ResultadoExportacion::Completa);
    const QJsonObject q = leerLibro(ruta);
    EXPECT_EQ(q["A1"]["v"].toString(), "id");
    EXPECT_FALSE(q.contains("B5"));
    EXPECT_EQ(q["_anchos"]["B"].toDouble(), c["_anchos"]["A"].toDouble());
    EXPECT_FALSE(q["_anchos"].toObject().contains("C"));

    // A cancelled export writes nothing and says so in the box.
    grilla.CargaCancelada = true;
    EXPECT_FALSE(grilla.ExportarExcelPorRS(sql, false, QStringLiteral("Ventas"), QString(), dir.filePath("otra.xlsx"), grilla.PicMsg, 0, QString()));
    EXPECT_FALSE(QFile::exists(dir.filePath("otra.xlsx")));
    EXPECT_FALSE(grilla.PicMsg->isHidden());
    EXPECT_TRUE(grilla.PicMsg->toolTip().startsWith(QStringLiteral("Ventas *** CANCELADO *** "))) << grilla.PicMsg->toolTip().toStdString();
    EXPECT_TRUE(grilla.CmdCancel->isHidden());
}

TEST(KvDbGridExportarTest, ProgramasConExportePropioYBarraDeAvance) {
    for (const auto& [programa, propio] : {std::pair{"clientes", true}, std::pair{"AGENDA", true}, std::pair{"buzon", false},
                                          std::pair{"clientes2", false}, std::pair{"", false}})
        EXPECT_EQ(KvDbGrid::ExportaConLaGrilla(QLatin1String(programa)), propio) << programa;

    QLabel caja;
    caja.resize(200, 20);
    const struct {
        double avance;
        const char* texto;
    } casos[] = {{0, "Leidos %"}, {49.6, "Leidos 50%"}, {100, "Leidos 100%"}};
    for (const auto& c : casos) {
        KvDbGrid::ProgressBar(&caja, c.avance, QColor(255, 0, 0), QStringLiteral("Leidos"));
        EXPECT_EQ(caja.toolTip(), QLatin1String(c.texto));
        const QImage dibujo = caja.pixmap().toImage();
        // The bar runs from the left edge to the share done; the rest stays white.
        EXPECT_EQ(dibujo.pixelColor(0, 0), c.avance > 0 ? QColor(255, 0, 0) : QColor(Qt::white)) << c.avance;
        EXPECT_EQ(dibujo.pixelColor(dibujo.width() - 1, 0), c.avance >= 100 ? QColor(255, 0, 0) : QColor(Qt::white)) << c.avance;
    }
}

}  // namespace
