#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

#include "core/Conexiones.h"
#include "fixtures/SesionDatabaseTest.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace {

// The statistics and remote connections beside a main connection on a fresh database. Each
// test gets a statistics database of its own (the settings file names it).
class ConexionesTest : public SesionDatabaseTest {
protected:
    void SetUp() override {
        SesionDatabaseTest::SetUp();
        metricas = uniqueName();
        ASSERT_TRUE(ini().write("BaseDeDatos", "BaseMetricas", metricas));
    }
    void TearDown() override {
        for (const char* clave : {"BaseMetricas", "CentralPalabra"}) ini().removeKey("BaseDeDatos", clave);
        sesion.reiniciar();
        for (const QString& base : {metricas, central}) {
            if (base.isEmpty()) continue;
            const QString ruta = DataAccess::embeddedPath(base);
            for (const char* fin : {"", "-wal", "-shm"}) QFile::remove(ruta + fin);
        }
        SesionDatabaseTest::TearDown();
    }
    static IniFile ini() { return IniFile(DataFolder::file("QX000PR.INI")); }

    // A key of the statistics configuration as stored (nothing when it has no row), with its group.
    std::optional<std::pair<QString, QString>> claveMetricas(const QString& clave) {
        DataAccess m;
        m.Database = metricas;
        if (!m.Connect()) return std::nullopt;
        Recordset rs;
        m.OpenRecordset("SELECT VALOR, GRUPO FROM TA_CONFIGURACION WHERE CLAVE = ?", rs, Ado::adOpenForwardOnly, Ado::adLockReadOnly, {clave});
        if (rs.Eof()) return std::nullopt;
        return std::make_pair(rs.text("VALOR"), rs.text("GRUPO"));
    }
    void enMetricas(const QString& sql, const QVariantList& valores = {}) {
        DataAccess m;
        m.Database = metricas;
        ASSERT_TRUE(m.Connect());
        m.Run(sql, valores);
    }

    QString metricas;
    QString central;
};

TEST_F(ConexionesTest, ElTiempoDeEsperaDeComandosVieneDeLaConfiguracionDeEstadisticas) {
    struct Case {
        std::optional<const char*> guardado;
        int segundos;
        const char* despues;
    };
    const Case cases[] = {
        {std::nullopt, 90, "0"},  // missing: written with 0, which stands for 90
        {"120", 120, "120"},
        {" 45.6 s", 46, " 45.6 s"},  // the number it starts with, rounded
        {"abc", 90, "0"},
        {"0", 90, "0"},
        {"40000", 90, "40000"},  // past the 16-bit range: refused, and left as the operator wrote it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guardado.value_or("(sin clave)"));
        enMetricas("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'");
        if (c.guardado)
            enMetricas("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('TIMEOUT', 'BaseDeDatos', ?)", {QString(*c.guardado)});
        sesion.TiempoEsperaComandos = 7;
        ConectarBaseMetricas();
        EXPECT_TRUE(sesion.ConexionMetricas().Connected());
        EXPECT_EQ(sesion.TiempoEsperaComandos, c.segundos);
        const auto fila = claveMetricas("TimeOut");
        ASSERT_TRUE(fila.has_value());
        EXPECT_EQ(fila->first, c.despues);
        EXPECT_EQ(fila->second.toUpper(), "BASEDEDATOS");
    }

    // A statistics database whose configuration cannot be read leaves 90 seconds, without a box.
    enMetricas("DROP TABLE TA_CONFIGURACION");
    sesion.TiempoEsperaComandos = 7;
    ConectarBaseMetricas();
    EXPECT_EQ(sesion.TiempoEsperaComandos, 90);
    EXPECT_TRUE(answers.shown().empty());

    // A statistics database that cannot be opened leaves 90 seconds, without a box.
    ASSERT_TRUE(ini().write("BaseDeDatos", "BaseMetricas", "../fuera"));
    sesion.TiempoEsperaComandos = 7;
    ConectarBaseMetricas();
    EXPECT_FALSE(sesion.ConexionMetricas().Connected());
    EXPECT_EQ(sesion.TiempoEsperaComandos, 90);
}

TEST_F(ConexionesTest, UnPuntoDeVentaQueNoRespondeSeMarcaYNuncaSePruebaElPuerto3306) {
    seed("INSERT INTO V_TA_TPV (CODIGO, Descripcion, CONECTADO) VALUES ('   5', 'Sucursal 5', 1)");
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    const QString baseTpv = uniqueName();

    EXPECT_FALSE(ConectarBaseRemota("127.0.0.1", baseTpv, baseTpv, baseTpv, "5", QString("3306")));
    EXPECT_EQ(scalar("SELECT CONECTADO FROM V_TA_TPV").toInt(), 1);
    EXPECT_TRUE(scalar("SELECT ULTIMA_DETECCION FROM V_TA_TPV").isNull());

    // A server name is a remote database, never a file of this workstation, even when the main
    // database is the embedded one.
    EXPECT_FALSE(ConectarBaseRemota("CENTRAL/127.0.0.1:1433", baseTpv, baseTpv, baseTpv, "5", QVariant()));
    EXPECT_FALSE(sesion.ConexionRemota().Connected());
    EXPECT_FALSE(QFile::exists(DataAccess::embeddedPath(baseTpv)));
    EXPECT_EQ(scalar("SELECT CONECTADO FROM V_TA_TPV").toInt(), 0);
    EXPECT_EQ(scalar("SELECT ULTIMA_DETECCION FROM V_TA_TPV").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    // Run from this program, nothing is marked pending.
    EXPECT_EQ(scalar("SELECT PEND_CLIENTES + PEND_PROVEEDORES + PEND_TABLAS + PEND_ARTICULOS + PEND_PRECIOS FROM V_TA_TPV").toInt(), 0);
}

TEST_F(ConexionesTest, RegistroDelPuntoDeVentaRechazadoSeInformaConSuTexto) {
    seed("INSERT INTO V_TA_TPV (CODIGO, Descripcion, CONECTADO) VALUES ('   5', 'Sucursal 5', 1);"
         "CREATE TRIGGER roto BEFORE UPDATE ON V_TA_TPV BEGIN SELECT RAISE(ABORT, 'roto'); END;");
    const QString baseTpv = uniqueName();
    answers.answer(Dialogs::Cancel);
    EXPECT_FALSE(ConectarBaseRemota("CENTRAL/127.0.0.1:1433", baseTpv, baseTpv, baseTpv, "5", QVariant()));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.last().text.contains("roto")) << answers.last().text.toStdString();
    EXPECT_TRUE(answers.last().title.contains("Conexion Base Remota")) << answers.last().title.toStdString();
    EXPECT_EQ(scalar("SELECT CONECTADO FROM V_TA_TPV").toInt(), 1);
}

TEST_F(ConexionesTest, LaBaseCentralEscribeSusClavesDeRespaldoSoloCuandoFallaElPrimerJuego) {
    const QStringList primero{"grServer", "grdbname", "gruser", "grpass"};
    const QStringList respaldo{"grServer1", "grdbname1", "gruser1", "grpass1"};
    ConectarBaseMetricas();

    // Nothing configured and no defaults on this workstation: neither set connects, and both
    // are written for the operator to fill in.
    EXPECT_FALSE(ConectarBaseRemota("", "", "", "", "", QVariant()));
    for (const QString& clave : primero + respaldo) EXPECT_TRUE(claveMetricas(clave).has_value()) << clave.toStdString();

    // The workstation's default word names an embedded central database: the first set
    // connects, and the fallback set is not touched.
    enMetricas("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'GR%'");
    central = uniqueName();
    ASSERT_TRUE(ini().write("BaseDeDatos", "CentralPalabra", central));
    EXPECT_TRUE(ConectarBaseRemota("", "", "", "", "", QVariant()));
    EXPECT_TRUE(sesion.ConexionRemota().Connected());
    EXPECT_EQ(sesion.ConexionRemota().Database, central);
    for (const QString& clave : primero) EXPECT_TRUE(claveMetricas(clave).has_value()) << clave.toStdString();
    for (const QString& clave : respaldo) EXPECT_FALSE(claveMetricas(clave).has_value()) << clave.toStdString();
    EXPECT_EQ(claveMetricas("grdbname")->first, central);
}

}  // namespace
