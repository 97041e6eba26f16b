/*
 * Checks which definition file NombreReporte and RutaReporte settle on for a report key. Helpers
 * lay out what the search reads: definition files in temporary folders, rows of TA_REPORTES,
 * settings and document rows. The main test empties those inputs before each case, prepares them
 * again, then compares the returned file, the files for the copies and the number of dialogs. The
 * other tests cover the warning text, folder priority, relative names and a setting that is not a
 * date.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "ReportesTest.h"
#include "reports/NombreReporte.h"
#include "workstation/Workstation.h"

namespace {

class NombreReporteTest : public ReportesTest {
protected:
    void archivos(const QString& dir, const QStringList& nombres) {
        for (const QString& n : nombres) definicion(dir, n, R"({"origen": {"tabla": "V_MA_EMAIL"}, "bandas": {"detalle": {"alto": 5}}})");
    }
    // The cases share one database and set of folders, so leftovers would decide the next result:
    // an FC.json kept from an earlier case would satisfy FC-C and suppress the warning it expects.
    // The installed folder is left out because the main test puts nothing there.
    void vaciar() {
        seed(QStringLiteral("DELETE FROM TA_REPORTES; DELETE FROM V_MV_CPTE_ELECTRONICOS; DELETE FROM TA_CONFIGURACION; "
                            "DELETE FROM V_TA_UnidadNegocio; DELETE FROM V_MV_CPTE; DELETE FROM V_TA_CPTE;"));
        for (QTemporaryDir* d : {&carpeta, &formularios, &unidad}) {
            for (const QString& f : QDir(d->path()).entryList(QDir::Files)) QFile::remove(d->path() + QLatin1Char('/') + f);
        }
    }
    void fila(const QString& nombre, const QString& a1, const QString& a2 = {}, const QString& a3 = {}, const QString& a4 = {}) {
        db.Run(QStringLiteral("INSERT INTO TA_REPORTES (NOMBRE, Archivo, Archivo2, Archivo3, Archivo4) VALUES (?, ?, ?, ?, ?)"), {nombre, a1, a2, a3, a4});
    }
    // Keys are stored in upper case, so FechaInicioeFacQR becomes FECHAINICIOEFACQR in the table.
    void cfg(const QString& clave, const QString& valor) {
        db.Run(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES (?, 'DATOS', ?)"), {clave.toUpper(), valor});
    }
    static QString nombre(const QString& ruta) { return QFileInfo(ruta).fileName(); }

    // These two folders matter to a search once a case stores their path, formularios in
    // TA_CONFIGURACION and unidad in V_TA_UnidadNegocio.
    QTemporaryDir formularios;
    QTemporaryDir unidad;
};

TEST_F(NombreReporteTest, LaEleccionDelArchivoSigueTablaEstacionYFormularios) {
    // A row meant for one workstation carries machine|user| before the key, as in PC1|ana|FC-A.
    const QString estacion = Workstation::MachineName() + QLatin1Char('|') + Workstation::UserName() + QLatin1Char('|');
    // preparar runs later, inside the loop, and captures estacion and the fixture by reference;
    // both outlive the list. With conCopias false a null pointer is passed, so copias must be left
    // empty.
    struct Caso {
        const char* que;
        std::function<void()> preparar;
        QString clave, switchEstacion, id;
        bool conCopias;
        QString esperado;
        QStringList copias;
        int avisos;
    };
    const QList<Caso> casos = {
        {"sin fila: el reporte de la clave", [&] { archivos(carpeta.path(), {"e_chof"}); }, "e_chof", "", "", false, "e_chof.json", {}, 0},
        {"la fila de esta estación, cada columna revisada",
         [&] {
             // The station row wins over the plain FC-A row. Its Windows path is reduced to the
             // base name, giving Propio.json; the empty columns 2 and 4 fall back to the key's own
             // FC-A.json, and column 3 gives Copia3.json.
             archivos(carpeta.path(), {"Propio", "Factura", "Copia3", "FC-A"});
             fila(estacion + "FC-A", "C:\\Sistema\\Propio.rpt", "", "Copia3", "");
             fila("FC-A", "Factura", "", "Copia3", "");
         },
         "FC-A", "", "", true, "Propio.json", {"Propio.json", "FC-A.json", "Copia3.json", "FC-A.json"}, 0},
        {"otra estación: la fila de la clave repite la copia anterior",
         [&] {
             // A row of another station is ignored. From the key's row, an empty column repeats
             // the copy before it, so copy 2 is Factura and copy 4 is Copia3, even though
             // FC-A.json exists.
             archivos(carpeta.path(), {"Propio", "Factura", "Copia3", "FC-A"});
             fila("OTRA|PC|FC-A", "Propio");
             fila("FC-A", "Factura", "", "Copia3", "");
         },
         "FC-A", "", "", true, "Factura.json", {"Factura.json", "Factura.json", "Copia3.json", "Copia3.json"}, 0},
        {"con el interruptor de estación la fila de la clave es la primera búsqueda",
         [&] {
             // The station row is present but skipped because of the "X", and empty columns now
             // fall back to FC-A.json instead of repeating the previous copy.
             archivos(carpeta.path(), {"Propio", "Factura", "Copia3", "FC-A"});
             fila(estacion + "FC-A", "Propio");
             fila("FC-A", "Factura", "", "Copia3", "");
         },
         "FC-A", "X", "", true, "Factura.json", {"Factura.json", "FC-A.json", "Copia3.json", "FC-A.json"}, 0},
        {"sin archivo de la clave: el del tipo, sin aviso", [&] { archivos(carpeta.path(), {"FC"}); }, "FC-B", "", "", false, "FC.json", {}, 0},
        {"tipo de compras: CpteCompras",
         [&] {
             archivos(carpeta.path(), {"CpteCompras"});
             db.Run(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES ('FCC', 1, 'Compras')"));
         },
         "FCC-A", "", "", false, "CpteCompras.json", {}, 0},
        {"nada: aviso y el de la clave", [&] {}, "FC-C", "", "", false, "FC-C.json", {}, 1},
        {"LiqOpg toma OPG-X o PG-X",
         [&] {
             archivos(carpeta.path(), {"LiqPago"});
             fila("PG-X", "LiqPago", "LiqPago", "LiqPago", "LiqPago");
         },
         "LiqOpg", "", "", true, "LiqPago.json", {"LiqPago.json", "LiqPago.json", "LiqPago.json", "LiqPago.json"}, 0},
        {"electrónico antes del QR",
         [&] {
             // No QR start date is stored here, and a document of 2021-02-28 is expected to take
             // the _SINQR form. The electronic form also wins over FC-E.json in the reports
             // folder, and the key EEFC-E leads to the file eFC-E.
             archivos(carpeta.path(), {"FC-E"});
             archivos(formularios.path(), {"eFC-E", "eFC-E_SINQR"});
             cfg("RUTA_FORMULARIOS_EFACTURA", formularios.path());
             db.Run(QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, Fecha_CPTE) VALUES ('EEFC', '000300000001E', '2021-02-28 00:00:00')"));
         },
         "EEFC-E", "", "000300000001E", false, "eFC-E_SINQR.json", {}, 0},
        {"electrónico desde el día del QR (fecha del día primero)",
         [&] {
             // Read day first, 01/03/2021 is the document's own date, so the start day itself
             // already takes the QR form. The folder setting is found under a key prefixed with
             // the machine name.
             archivos(carpeta.path(), {"FC-E"});
             archivos(formularios.path(), {"eFC-E", "eFC-E_SINQR"});
             cfg(Workstation::MachineName() + "_RUTA_FORMULARIOS_EFACTURA", formularios.path());
             cfg("FechaInicioeFacQR", "01/03/2021");
             db.Run(QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, Fecha_CPTE) VALUES ('FC', '000300000001E', '2021-03-01 00:00:00')"));
         },
         "FC-E", "", "000300000001E", true, "eFC-E.json", {"eFC-E.json", "eFC-E.json", "eFC-E.json", "eFC-E.json"}, 0},
        {"remito R: la copia toma el formulario de la unidad",
         [&] {
             // The id leads to the V_MV_CPTE row, its UNEGOCIO '1' to the unit stored as '   1',
             // and that to ruta_reporte, so the lookup has to cope with the padding. The returned
             // path still follows TA_REPORTES; the copies change to the unit's RM-R.json.
             archivos(carpeta.path(), {"Remito"});
             archivos(unidad.path(), {"RM-R"});
             fila("RM-R", "Remito", "Remito", "Remito", "Remito");
             db.Run(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, UNEGOCIO) VALUES ('RM', '000100000005R', 0, '1')"));
             db.Run(QStringLiteral("INSERT INTO V_TA_UnidadNegocio (Codigo, ruta_reporte) VALUES ('   1', ?)"), {unidad.path()});
         },
         "RM-R", "X", "000100000005R", true, "Remito.json", {"RM-R.json", "RM-R.json", "RM-R.json", "RM-R.json"}, 0},
        {"un nombre relativo se busca en las carpetas de reportes",
         [&] {
             archivos(carpeta.path(), {"Factura"});
             fila("NC-A", "sub\\Factura.rpt");
         },
         "NC-A", "X", "", false, "Factura.json", {}, 0},
        {"un apóstrofo en el comprobante no cambia la consulta",
         [&] { archivos(carpeta.path(), {"RM-R"}); }, "RM-R", "X", "0001'; DELETE FROM TA_CONFIGURACION; --R", false, "RM-R.json", {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        vaciar();
        c.preparar();
        // One answer is queued per expected warning, before the call that raises it. shown() keeps
        // growing over the cases, hence the difference taken against antes.
        for (int i = 0; i < c.avisos; ++i) answers.answer(Dialogs::OK);
        const int antes = static_cast<int>(answers.shown().size());
        QStringList copias;
        const QString r = NombreReporte(c.clave, c.switchEstacion, c.conCopias ? &copias : nullptr, c.id);
        EXPECT_EQ(nombre(r), c.esperado);
        QStringList nombres;
        for (const QString& p : copias) nombres.append(nombre(p));
        EXPECT_EQ(nombres, c.copias);
        EXPECT_EQ(static_cast<int>(answers.shown().size()) - antes, c.avisos);
    }
}

TEST_F(NombreReporteTest, ElAvisoNombraElArchivoYElQueLoReemplaza) {
    answers.answer(Dialogs::OK);
    // No definition exists at this point, so after the warning the result is the path where the
    // key's file would be, in the configured folder.
    const QString r = RutaReporte(QStringLiteral("C:\\Sistema\\Falta.rpt"), QStringLiteral("FC-A"));
    EXPECT_EQ(r, carpeta.path() + "/FC-A.json");
    EXPECT_EQ(answers.last().title, "Aviso al Operador");
    EXPECT_EQ(answers.last().style, Dialogs::Critical | Dialogs::OKOnly);
    EXPECT_EQ(answers.last().text, "No se encuentra el Archivo C:\\Sistema\\Falta.rpt (FC-A) por favor verifique la configuración de Reportes\r\n"
                                   " Se tomara en su lugar el formulario " + carpeta.path() + "/FC-A.json");
    // The definitions installed with the program are found after the configured folder.
    archivos(instalada.path(), {"FC-A"});
    EXPECT_EQ(RutaReporte(QStringLiteral("FC-A.rpt"), QStringLiteral("FC-A")), instalada.path() + "/FC-A.json");
    // The configured folder now holds a match that differs in letter case, and it must win over
    // the exact name in the installed folder. The path comes back spelled as on disk.
    archivos(carpeta.path(), {"fc-a"});
    EXPECT_EQ(RutaReporte(QStringLiteral("FC-A.RPT"), QStringLiteral("FC-A")), carpeta.path() + "/fc-a.json");
}

TEST_F(NombreReporteTest, UnNombreRelativoNoSeBuscaEnLaCarpetaActual) {
    QTemporaryDir actual;
    QDir(actual.path()).mkdir(QStringLiteral("reportes"));
    archivos(actual.path() + "/reportes", {"Factura"});
    archivos(carpeta.path(), {"Factura"});
    const QString antes = QDir::currentPath();
    // Resolved against the current folder, reportes/Factura would find the decoy copy made above,
    // so the result tells the two searches apart.
    QDir::setCurrent(actual.path());
    fila(QStringLiteral("ND-A"), QStringLiteral("reportes/Factura.rpt"));
    const QString r = NombreReporte(QStringLiteral("ND-A"), QStringLiteral("X"));
    // The working folder belongs to the whole process, and actual is deleted when the test ends,
    // so it is restored before that.
    QDir::setCurrent(antes);
    EXPECT_EQ(r, carpeta.path() + "/Factura.json");
}

TEST_F(NombreReporteTest, UnaFechaQueNoEsFechaPasaPorElContratoDeErrores) {
    archivos(carpeta.path(), {"FC-E"});
    archivos(formularios.path(), {"eFC-E"});
    cfg("RUTA_FORMULARIOS_EFACTURA", formularios.path());
    cfg("FechaInicioeFacQR", "marzo");
    db.Run(QStringLiteral("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, Fecha_CPTE) VALUES ('FC', '000300000001E', '2021-03-01')"));
    // The unreadable date is reported in a dialog and not thrown to the caller. Answering Abort
    // ends the search, and the file found up to then is returned.
    answers.answer(Dialogs::Abort);
    const QString r = NombreReporte(QStringLiteral("FC-E"), QStringLiteral("X"), nullptr, QStringLiteral("000300000001E"));
    EXPECT_EQ(nombre(r), "FC-E.json");  // what was found before the failing step
    EXPECT_TRUE(answers.last().text.contains("marzo")) << answers.last().text.toStdString();
}

}  // namespace
