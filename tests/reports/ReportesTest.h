#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "fixtures/SesionDatabaseTest.h"
#include "reports/CarpetasReportes.h"
#include "reports/ReportPrinter.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

// A fresh database and a private reports folder (QX000PR.INI [Reportes] Carpeta) with nothing
// installed beside it, unless a test points the installed folder at the shipped definitions.
class ReportesTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        ASSERT_TRUE(carpeta.isValid());
        ASSERT_TRUE(IniFile(DataFolder::file(QStringLiteral("QX000PR.INI"))).write(QStringLiteral("Reportes"), QStringLiteral("Carpeta"), carpeta.path()));
        CarpetasReportes::setCarpetaInstalada(instalada.path());
        ReportPrinter::instance().ResetAfterPrint(10);
        ReportPrinter::instance().Destination = ReportPrinter::ScreenDestination;
        // The document tables come with their own schema file; the reports need only these.
        seed(QStringLiteral("CREATE TABLE IF NOT EXISTS TA_REPORTES (NOMBRE NVARCHAR(150) COLLATE SQLSERVER, Archivo NVARCHAR(250), "
                            "Archivo2 NVARCHAR(250), Archivo3 NVARCHAR(250), Archivo4 NVARCHAR(250));"
                            "CREATE TABLE IF NOT EXISTS V_MV_CPTE_ELECTRONICOS (TC NVARCHAR(4) COLLATE SQLSERVER, "
                            "IDCOMPROBANTE NVARCHAR(13) COLLATE SQLSERVER, Fecha_CPTE DATETIME);"));
        for (const char* col : {"ruta_reporte NVARCHAR(250)", "usaefc BIT"}) {
            (void)db.Execute(QStringLiteral("ALTER TABLE V_TA_UnidadNegocio ADD COLUMN ") + QLatin1String(col));
        }
    }
    void TearDown() override {
        CarpetasReportes::setCarpetaInstalada(QString());
        ReportPrinter::instance().ResetAfterPrint(10);
        ReportPrinter::instance().Destination = ReportPrinter::ScreenDestination;
        QFile::remove(DataFolder::file(QStringLiteral("QX000PR.INI")));
        SesionDatabaseTest::TearDown();
    }

    // A definition in the private folder (or another one).
    static void definicion(const QString& carpetaDestino, const QString& nombre, const QByteArray& json) {
        QFile f(carpetaDestino + QLatin1Char('/') + nombre + QStringLiteral(".json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    }
    void definicion(const QString& nombre, const QByteArray& json) { definicion(carpeta.path(), nombre, json); }

    // The text of a PDF as pdftotext reads it (layout kept, so a line of the report is a line).
    static QString pdfATexto(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!p.waitForFinished(30000)) return QStringLiteral("(pdftotext no terminó)");
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir carpeta;
    QTemporaryDir instalada;
};
