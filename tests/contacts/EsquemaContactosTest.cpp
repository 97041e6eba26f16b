#include <gtest/gtest.h>
#include <sqlite3.h>

#include "dataaccess/SchemaFiles.h"
#include "dataaccess/SchemaInstaller.h"
#include "dataaccess/SqlServerDialect.h"
#include "fixtures/TestDatabase.h"

namespace {

class EsquemaContactosTest : public DatabaseTest {
protected:
    static sqlite3* abrir(const QString& ruta) {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open_v2(ruta.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        EXPECT_TRUE(SqlServerDialect::registerOn(h));
        return h;
    }
    static QStringList filas(sqlite3* h, const char* sql) {
        QStringList l;
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList c;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                const auto* t = sqlite3_column_text(s, i);
                c << (t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QStringLiteral("NULL"));
            }
            l << c.join(QLatin1Char('|'));
        }
        sqlite3_finalize(s);
        return l;
    }
    // A database made by the schema steps before `hasta`, left at that version; returns its name.
    static QString baseAnterior(int hasta) {
        const QString nombre = DatabaseTest::uniqueName();
        sqlite3* h = abrir(DataAccess::embeddedPath(nombre));
        int anterior = 0;
        // One transaction: the steps are many, and each would otherwise wait for the disk.
        EXPECT_EQ(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        for (const SchemaFile& f : schemaFiles()) {
            const int version = QString::fromLatin1(f.name).section(QLatin1Char('_'), 0, 0).toInt();
            if (version >= hasta) continue;
            for (const QString& s : SqlServerDialect::splitBatch(QString::fromUtf8(f.sql)))
                EXPECT_EQ(sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << f.name << sqlite3_errmsg(h);
            anterior = version;
        }
        EXPECT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        EXPECT_EQ(sqlite3_exec(h, QStringLiteral("PRAGMA user_version = %1").arg(anterior).toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
        return nombre;
    }
    // A database left by the schema steps before `hasta` with `datos` in it, brought up to date
    // by a connection; open again for reading.
    static sqlite3* actualizada(int hasta, const char* datos) {
        const QString nombre = baseAnterior(hasta);
        sqlite3* h = abrir(DataAccess::embeddedPath(nombre));
        EXPECT_EQ(sqlite3_exec(h, datos, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
        DataAccess conexion;
        conexion.Database = nombre;
        EXPECT_TRUE(conexion.Connect());
        conexion.Disconnect();
        return abrir(DataAccess::embeddedPath(nombre));
    }
};

// A database whose contacts came in before the contacts window kept them: rows without a code
// or under a code another row has get fresh codes, none is lost, and a code is unique after.
TEST_F(EsquemaContactosTest, UnaBaseAnteriorConservaSusContactosYElCodigoQuedaUnico) {
    sqlite3* h = actualizada(
        18, "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (5, 'Ana', 'ana@example.com');"
            "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (5, 'Otra Ana', 'otra@example.com');"
            "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (NULL, 'Sin codigo', NULL);"
            "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (2, 'Luis', 'luis@example.com');");
    EXPECT_EQ(filas(h, "PRAGMA user_version"), QStringList{QString::number(SchemaInstaller::latestVersion())});
    EXPECT_EQ(filas(h, "SELECT IdContacto, Nombre_y_Apellido, email, mailOT FROM MA_CONTACTOS ORDER BY IdContacto"),
              (QStringList{"2|Luis|luis@example.com|NULL", "5|Ana|ana@example.com|NULL", "7|Otra Ana|otra@example.com|NULL",
                           "8|Sin codigo|NULL|NULL"}));
    EXPECT_NE(sqlite3_exec(h, "INSERT INTO MA_CONTACTOS (IdContacto) VALUES (5)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(h, "INSERT INTO MA_CONTACTOS_CUENTAS VALUES (5, 'C1'); INSERT INTO MA_CONTACTOS_CUENTAS VALUES (5, 'c1 ')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);  // a link is stored once, whatever the letters or trailing blanks
    EXPECT_EQ(filas(h, "SELECT COUNT(*) FROM MA_CONTACTOS_CUENTAS"), QStringList{"1"});
    sqlite3_close(h);
}

// The columns stand in the order the contacts window lays a contact out (e-mail eleventh), and a
// database that had them in the older order keeps every row, value by value, and both indexes.
TEST_F(EsquemaContactosTest, LasColumnasQuedanEnElOrdenDeLaFichaSinPerderFilas) {
    sqlite3* h = actualizada(
        31, "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email, CuentaRel, Domicilio, Localidad, C_Postal, Provincia, "
            "NroDocumento, Telefono, Fax, Celular, WebSite, Cargo, Observaciones, mailPGCB, mailOC, mailOT) VALUES "
            "(7, 'Ana Gómez', 'ana@example.com', 'C0001', 'San Martín 100', 'Rosario', '2000', 'S', '20123456', '341-1', '341-2', "
            "'341-3', 'www.example.com', 'Compras', 'Llamar de mañana', 1, 0, 1);"
            "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido) VALUES (3, 'Luis');");
    EXPECT_EQ(filas(h, "SELECT name FROM pragma_table_info('MA_CONTACTOS') ORDER BY cid").join(','),
              QStringLiteral("IdContacto,Nombre_y_Apellido,Domicilio,Localidad,C_Postal,Provincia,NroDocumento,Telefono,Fax,Celular,"
                             "email,WebSite,Cargo,CuentaRel,Observaciones,mailPGCB,mailOC,mailOT"));
    EXPECT_EQ(filas(h, "SELECT * FROM MA_CONTACTOS ORDER BY IdContacto"),
              (QStringList{"3|Luis|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
                           QString::fromUtf8("7|Ana Gómez|San Martín 100|Rosario|2000|S|20123456|341-1|341-2|341-3|ana@example.com|"
                                             "www.example.com|Compras|C0001|Llamar de mañana|1|0|1")}));
    EXPECT_EQ(filas(h, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'MA_CONTACTOS' ORDER BY name"),
              (QStringList{"IX_MA_CONTACTOS_EMAIL", "IX_MA_CONTACTOS_IDCONTACTO"}));
    EXPECT_NE(sqlite3_exec(h, "INSERT INTO MA_CONTACTOS (IdContacto) VALUES (7)", nullptr, nullptr, nullptr), SQLITE_OK)
        << "the code stays unique";
    sqlite3_close(h);
}

}  // namespace
