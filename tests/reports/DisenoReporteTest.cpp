/*
 * Writes small report definitions as JSON, has the printer prepare them over seeded tables, and
 * compares the texts that reach the page. The fixture lays down rows and two definitions, one
 * extending the other; a test adds further definitions when it needs them, then calls Preparar and
 * inspects the returned document. The last test goes through PrintReport to a PDF and reads its
 * text back. Formulas, output type and file name are set on the shared ReportPrinter instance
 * before printing, so they must be in place before the call that uses them.
 */
#include <gtest/gtest.h>

#include "ReportesTest.h"
#include "errors/ErrorInfo.h"
#include "reports/DocumentoReporte.h"

namespace {

// Holds the data and definitions shared by the tests. The expected texts, totals and page height
// below are worked out from these five rows, so a change to a row or a band height here changes
// those expectations too.
class DisenoReporteTest : public ReportesTest {
protected:
    // The base SetUp runs first because the seeding and the definitions below build on what it
    // prepares.
    void SetUp() override {
        ReportesTest::SetUp();
        // The rows cover the cases the layouts must tell apart: an M row with a section text but
        // no amount or date, three TA rows over two vouchers, and a ZZ row whose type has no
        // variant in "ordenes" yet carries an amount of 99.
        seed(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS PRUEBA_CPTE (ID INTEGER PRIMARY KEY, TC NVARCHAR(4) COLLATE SQLSERVER, USUARIO NVARCHAR(100) COLLATE SQLSERVER,"
            " TIPO NVARCHAR(2) COLLATE SQLSERVER, IDCOMPROBANTE NVARCHAR(13) COLLATE SQLSERVER, IDCOMPLEMENTO INT, SECCION NVARCHAR(100),"
            " COLUMNA1 NVARCHAR(100), COLUMNA2 REAL, COLUMNA3 DATETIME);"
            "INSERT INTO PRUEBA_CPTE (TC, USUARIO, TIPO, IDCOMPROBANTE, IDCOMPLEMENTO, SECCION, COLUMNA1, COLUMNA2, COLUMNA3) VALUES "
            " ('OT', 'PC1|ana', 'M', '000100001234X', 0, 'Detalles de Tareas a Realizar', NULL, NULL, NULL),"
            " ('OT', 'PC1|ana', 'TA', '000100001234X', 0, NULL, 'Cambiar filtro', 1234.5, '2024-03-05 10:30:00'),"
            " ('OT', 'PC1|ana', 'TA', '000100001234X', 0, NULL, 'Revisar bomba', 10, '2024-03-06 08:00:00'),"
            " ('OT', 'PC1|ana', 'TA', '000100001235X', 0, NULL, 'Otra orden', 0.5, NULL),"
            " ('OT', 'PC1|ana', 'ZZ', '000100001235X', 0, NULL, 'sin variante', 99, NULL);"));
        // Parent definition with a single plain detail band: a row of whatever type takes 5 of
        // height here. EMPRESA has a default value, which shows only when no caller supplies the
        // formula.
        definicion(QStringLiteral("base"), R"({
          "titulo": "Órdenes",
          "origen": {"tabla": "PRUEBA_CPTE"},
          "orden": ["+{PRUEBA_CPTE.ID}"],
          "formulas": {"EMPRESA": "sin nombre"},
          "bandas": {
            "encabezadoReporte": {"alto": 8, "elementos": [{"tipo": "formula", "formula": "EMPRESA", "x": 0, "ancho": 100}]},
            "detalle": {"alto": 5, "elementos": [{"tipo": "campo", "campo": "{PRUEBA_CPTE.COLUMNA1}", "x": 0, "ancho": 60}]},
            "pieReporte": {"alto": 5, "elementos": [{"tipo": "total", "campo": "{PRUEBA_CPTE.COLUMNA2}", "x": 0, "ancho": 40, "formato": "moneda"}]}
          }
        })");
        // Takes title, source, order, report heading and footer from "base", and replaces only the
        // detail band, choosing the layout by TIPO. The group total has "ambito" set to "grupo",
        // so it restarts with each voucher, while the inherited footer total runs over the whole
        // report.
        definicion(QStringLiteral("ordenes"), R"({
          "extiende": "base",
          "grupos": [{"campo": "{PRUEBA_CPTE.IDCOMPROBANTE}",
                      "encabezado": {"alto": 6, "elementos": [{"tipo": "campo", "campo": "{PRUEBA_CPTE.IDCOMPROBANTE}", "x": 0, "ancho": 50}]},
                      "pie": {"alto": 6, "elementos": [{"tipo": "total", "campo": "{PRUEBA_CPTE.COLUMNA2}", "ambito": "grupo", "x": 0, "ancho": 40}]}}],
          "bandas": {
            "detalle": {"campo": "{PRUEBA_CPTE.TIPO}", "variantes": {
              "M": {"alto": 6, "elementos": [{"tipo": "campo", "campo": "{PRUEBA_CPTE.SECCION}", "x": 0, "ancho": 100}]},
              "TA": {"alto": 5, "elementos": [
                {"tipo": "campo", "campo": "{PRUEBA_CPTE.COLUMNA1}", "x": 0, "ancho": 60},
                {"tipo": "campo", "campo": "{PRUEBA_CPTE.COLUMNA2}", "formato": "numero", "decimales": 2, "x": 60, "ancho": 30, "alineacion": "derecha"},
                {"tipo": "campo", "campo": "{PRUEBA_CPTE.COLUMNA3}", "formato": "fechahora", "x": 90, "ancho": 40}]}}}
          }
        })");
    }
};

TEST_F(DisenoReporteTest, GruposVariantesTotalesYFormatosDeArgentina) {
    ReportPrinter& r = ReportPrinter::instance();
    r.SetFormulas({QStringLiteral("EMPRESA = 'La vieja'"), QString()});
    // A Windows path in capitals with the .rpt extension still finds the definition "ordenes". The
    // selection matches all five rows, so both vouchers appear.
    const DocumentoReporte doc =
        r.Preparar(QStringLiteral("C:\\Sistema\\ORDENES.rpt"), {}, QStringLiteral("{PRUEBA_CPTE.USUARIO} = 'PC1|ana'"),
                   {QStringLiteral("EMPRESA = 'Lo de O'Brien S.R.L.'")}, {});
    ASSERT_EQ(doc.paginas.size(), 1);
    EXPECT_EQ(doc.titulo, "Órdenes");  // from the base it extends
    // Texts come in print order: heading, then for each voucher its id, rows and total, and the
    // grand total last. The first voucher gives 1234.5 + 10 = 1.244,50, its M row adding nothing;
    // the second gives 0.5 + 99 = 99,50, so the unprinted ZZ row still counts. Together they make
    // 1.344,00. The missing date of "Otra orden" leaves no entry in the list.
    EXPECT_EQ(doc.textos(0), (QStringList{"Lo de O'Brien S.R.L.",  // the print's formula over the list's, apostrophe kept
                                           "000100001234X", "Detalles de Tareas a Realizar", "Cambiar filtro", "1.234,50", "05/03/2024 10:30",
                                           "Revisar bomba", "10,00", "06/03/2024 08:00", "1.244,50",
                                           "000100001235X", "Otra orden", "0,50", "99,50",  // a type without variant prints nothing
                                           "$ 1.344,00"}));
}

TEST_F(DisenoReporteTest, ElRolloDe80mmEsUnaHojaDelLargoDelContenido) {
    definicion(QStringLiteral("ticket"), R"({"extiende": "base", "pagina": {"tamano": "Rollo80", "margenes": [3, 3, 3, 3]}})");
    const DocumentoReporte doc = ReportPrinter::instance().Preparar(QStringLiteral("ticket"), {}, {}, {}, {});
    ASSERT_EQ(doc.paginas.size(), 1);
    EXPECT_DOUBLE_EQ(doc.tamano.width(), 80);
    // Top margin, heading, five detail rows of 5, footer and bottom margin: 3 + 8 + 25 + 5 + 3 =
    // 44. The row whose COLUMNA1 is null keeps its full height.
    EXPECT_DOUBLE_EQ(doc.tamano.height(), 3 + 8 + 5 * 5 + 5 + 3);
    EXPECT_EQ(doc.textos(0).first(), "sin nombre");  // the definition's own value of the formula
}

// Declaring a subreport in the definition is not enough to print it; the caller must name it in
// the last argument of Preparar.
TEST_F(DisenoReporteTest, SubreporteSoloCuandoSeLoNombra) {
    seed(QStringLiteral("CREATE TABLE IF NOT EXISTS PRUEBA_CIERRE (IDCIERRE INT, USUARIO NVARCHAR(50));"
                        "CREATE TABLE IF NOT EXISTS PRUEBA_CIERREMP (IDCIERRE INT, MEDIO NVARCHAR(50));"
                        "INSERT INTO PRUEBA_CIERRE VALUES (15, 'Cierre 15'), (16, 'Cierre 16');"
                        "INSERT INTO PRUEBA_CIERREMP VALUES (15, 'Efectivo'), (15, 'Tarjeta'), (16, 'Cheque');"));
    // The link pairs the parent's IDCIERRE with the subreport's, so closing 15 brings Efectivo and
    // Tarjeta but not Cheque, which belongs to 16.
    definicion(QStringLiteral("cierre"), R"({"origen": {"tabla": "PRUEBA_CIERRE"},
        "subreportes": [{"nombre": "rp_cierrecajasr", "reporte": "medios", "enlaces": [["{PRUEBA_CIERRE.IDCIERRE}", "{PRUEBA_CIERREMP.IDCIERRE}"]]}],
        "bandas": {"detalle": {"alto": 5, "elementos": [{"tipo": "campo", "campo": "{PRUEBA_CIERRE.USUARIO}", "x": 0, "ancho": 50}]},
                   "pieReporte": {"alto": 5, "elementos": [{"tipo": "texto", "texto": "Fin", "x": 0, "ancho": 50}]}}})");
    definicion(QStringLiteral("medios"), R"({"origen": {"tabla": "PRUEBA_CIERREMP"},
        "bandas": {"detalle": {"alto": 5, "elementos": [{"tipo": "campo", "campo": "{PRUEBA_CIERREMP.MEDIO}", "x": 5, "ancho": 50}]}}})");
    ReportPrinter& r = ReportPrinter::instance();
    const QString sel = QStringLiteral("{PRUEBA_CIERRE.IDCIERRE}= 15");
    EXPECT_EQ(r.Preparar(QStringLiteral("cierre"), {}, sel, {}, {}).textos(0), (QStringList{"Cierre 15", "Fin"}));
    // The name matches regardless of case and the empty entry is ignored. The subreport's rows
    // land after the detail and before the footer text.
    EXPECT_EQ(r.Preparar(QStringLiteral("cierre"), {}, sel, {}, {QStringLiteral("RP_CIERRECAJASR"), QString()}).textos(0),
              (QStringList{"Cierre 15", "Efectivo", "Tarjeta", "Fin"}));
    // A name the definition does not declare is an error, not a silent omission.
    EXPECT_THROW(r.Preparar(QStringLiteral("cierre"), {}, sel, {}, {QStringLiteral("otro")}), BuzonError);
}

TEST_F(DisenoReporteTest, UnaDefinicionConErroresSeRechazaConSuMotivo) {
    struct Caso {
        QByteArray json;
        // A fragment that must appear somewhere in the error description, not the whole message.
        QString motivo;
    };
    // A minimal valid detail band, so the cases that use it fail for the reason under test and not
    // for a missing band.
    const QByteArray detalle = R"("bandas": {"detalle": {"alto": 5}})";
    const QList<Caso> casos = {
        {"{", "el texto no es JSON"},
        {R"({"origen": {"tabla": "PRUEBA_CPTE"}, "sql": "DELETE FROM X", )" + detalle + "}", "clave desconocida \"sql\""},
        {R"({"origen": {"tabla": "PRUEBA_CPTE", "donde": "1=1"}, )" + detalle + "}", "origen: clave desconocida \"donde\""},
        {R"({)" + detalle + "}", "falta la tabla o vista de origen"},
        {R"({"origen": {"tabla": "PRUEBA_CPTE"}, "bandas": {"detalle": {"alto": 5, "elementos": [{"tipo": "script", "x": 0, "ancho": 1}]}}})",
         "tipo desconocido \"script\""},
        {R"({"origen": {"tabla": "PRUEBA_CPTE"}, "fuente": {"familia": "Arial"}, )" + detalle + "}", "la familia debe ser una de"},
        {R"({"origen": {"tabla": "PRUEBA_CPTE"}, "bandas": {"detalle": {"alto": 5, "elementos": [{"tipo": "campo", "campo": "PRUEBA_CPTE.ID", "x": 0, "ancho": 1}]}}})",
         "se esperaba un campo {TABLA.CAMPO}"},
        {R"({"extiende": "ciclo", "origen": {"tabla": "PRUEBA_CPTE"}, )" + detalle + "}", "se extiende a sí mismo"},
        {R"({"extiende": "no_esta", )" + detalle + "}", "no se encuentra el reporte \"no_esta\""},
    };
    // Must exist before the loop: the case that extends "ciclo" reaches the cycle through this
    // definition, not through itself.
    definicion(QStringLiteral("ciclo"), R"({"extiende": "ciclo"})");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.json.toStdString());
        // Each round overwrites the same name, so the printer has to read the definition afresh;
        // one kept from an earlier round would give the wrong reason.
        definicion(QStringLiteral("malo"), c.json);
        try {
            ReportPrinter::instance().Preparar(QStringLiteral("malo"), {}, {}, {}, {});
            // Reached only when Preparar did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const BuzonError& e) {
            // The message opens with the path in the definitions folder, which tells the user
            // which file to correct.
            EXPECT_TRUE(e.info().description.startsWith("El reporte " + carpeta.path())) << e.info().description.toStdString();
            EXPECT_TRUE(e.info().description.contains(c.motivo)) << e.info().description.toStdString();
        }
    }
    // A table or column the database does not have stops the report before any statement.
    definicion(QStringLiteral("malo"), R"({"origen": {"tabla": "NO_EXISTE"}, )" + detalle + "}");
    EXPECT_THROW(ReportPrinter::instance().Preparar(QStringLiteral("malo"), {}, {}, {}, {}), BuzonError);
}

TEST_F(DisenoReporteTest, APdfLaEmpresaConApostrofoSaleIntacta) {
    ReportPrinter& r = ReportPrinter::instance();
    const QString pdf = carpeta.path() + "/ordenes.pdf";
    // Set once for both prints below: the rejected one must leave the destination as it was for
    // the second to reach the file.
    r.Destination = ReportPrinter::FileDestination;
    r.SetProperty(QStringLiteral("PrintFileType"), QStringLiteral("99"));
    EXPECT_THROW(r.PrintReport(QStringLiteral("ordenes")), BuzonError);  // a type the engine does not make
    r.SetProperty(QStringLiteral("PrintFileName"), pdf);
    r.SetProperty(QStringLiteral("PrintFileType"), 31);
    r.SetFormulas({QStringLiteral("EMPRESA = 'D'Alessandro & Hijos'")});
    // Only the first voucher is selected, which is why the total checked below is 1234.5 + 10 and
    // "Otra orden" must be absent.
    r.PrintReport(QStringLiteral("ordenes"), {QString()}, QStringLiteral("{PRUEBA_CPTE.IDCOMPROBANTE} = '000100001234X'"));
    // The printer instance outlives the test, so its print settings are cleared before moving on.
    r.ResetAfterPrint(10);
    const QString texto = pdfATexto(pdf);
    EXPECT_TRUE(texto.contains("D'Alessandro & Hijos")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Cambiar filtro")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Otra orden"));
    EXPECT_TRUE(texto.contains("$ 1.244,50"));
}

}  // namespace
