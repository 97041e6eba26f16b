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
};

// A database whose contacts came in before the contacts window kept them: rows without a code
// or under a code another row has get fresh codes, none is lost, and a code is unique after.
TEST_F(EsquemaContactosTest, UnaBaseAnteriorConservaSusContactosYElCodigoQuedaUnico) {
    const QString viejo = DatabaseTest::uniqueName();
    sqlite3* h = abrir(DataAccess::embeddedPath(viejo));
    int anterior = 0;
    for (const SchemaFile& f : schemaFiles()) {
        const int version = QString::fromLatin1(f.name).section(QLatin1Char('_'), 0, 0).toInt();
        if (version >= 18) continue;
        for (const QString& s : SqlServerDialect::splitBatch(QString::fromUtf8(f.sql)))
            ASSERT_EQ(sqlite3_exec(h, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << f.name << sqlite3_errmsg(h);
        anterior = version;
    }
    const QString datos = QStringLiteral(
        "PRAGMA user_version = %1;"
        "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (5, 'Ana', 'ana@example.com');"
        "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (5, 'Otra Ana', 'otra@example.com');"
        "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (NULL, 'Sin codigo', NULL);"
        "INSERT INTO MA_CONTACTOS (IdContacto, Nombre_y_Apellido, email) VALUES (2, 'Luis', 'luis@example.com');")
                              .arg(anterior);
    ASSERT_EQ(sqlite3_exec(h, datos.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);

    DataAccess actualizada;
    actualizada.Database = viejo;
    ASSERT_TRUE(actualizada.Connect());
    actualizada.Disconnect();

    h = abrir(DataAccess::embeddedPath(viejo));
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

}  // namespace
