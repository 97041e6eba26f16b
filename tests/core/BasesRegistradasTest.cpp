/*
 * Exercises the text file of registered connections, one comma-separated line each: name,
 * database, user, encoded password and server. AgregarBaseRegistrada appends a line,
 * LeerBasesRegistradas parses the whole file and BuscarBaseRegistrada picks one entry by name. The
 * tests compare raw bytes as well as parsed entries, because line ends and code page are part of
 * the format. They all share the one path from RutaBasesRegistradas, so the file is removed before
 * and after each test.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "commontools/Credentials.h"
#include "core/BasesRegistradas.h"
#include "fixtures/ScriptedAnswerer.h"
#include "workstation/Windows1252.h"

namespace {

class BasesRegistradasTest : public AnsweredTest {
protected:
    void SetUp() override { QFile::remove(RutaBasesRegistradas()); }
    void TearDown() override {
        QFile::remove(RutaBasesRegistradas());
        AnsweredTest::TearDown();
    }
    // Replaces the whole file with exact bytes. The file is opened without text mode, so CR and LF
    // reach the disk as given.
    static void escribir(const QByteArray& bytes) {
        QFile f(RutaBasesRegistradas());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray contenido() {
        QFile f(RutaBasesRegistradas());
        // A missing file reads as empty bytes, the same as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(BasesRegistradasTest, UnaConexionRegistradaSeReleeConSuClaveDescifrada) {
    // The name is built from the trimmed, upper-cased database and the server without its port:
    // "srv01:1500" gives SRV01. The server field itself keeps the port, as campos[4] shows.
    const QString nombre = NombreBaseRegistrada(" Ventas ", "srv01:1500");
    EXPECT_EQ(nombre, "VENTAS / SRV01");
    AgregarBaseRegistrada(nombre, "Ventas ", " Ventas", "Ventas", " srv01:1500 ");

    // chopped(2) takes off the closing CR LF so that it doesn't end up in the server field. The
    // count of five also shows that the encoded password brought no comma of its own.
    const QList<QByteArray> campos = contenido().chopped(2).split(',');
    ASSERT_TRUE(contenido().endsWith("\r\n"));
    ASSERT_EQ(campos.size(), 5);
    EXPECT_EQ(campos[0], "VENTAS / SRV01");
    EXPECT_EQ(campos[1], "Ventas");
    EXPECT_EQ(campos[2], "Ventas");
    EXPECT_NE(campos[3], "Ventas");                  // stored encoded, never as typed
    EXPECT_EQ(CommonTools::DecodeText(QString::fromUtf8(campos[3])), "Ventas");
    EXPECT_EQ(campos[4], "srv01:1500");

    // Blanks around the searched name are ignored, though its letter case isn't.
    const auto e = BuscarBaseRegistrada("  VENTAS / SRV01 ");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->baseDatos, "Ventas");
    EXPECT_EQ(e->usuario, "Ventas");
    EXPECT_EQ(e->clave, "Ventas");
    EXPECT_EQ(e->servidor, "srv01:1500");
    EXPECT_FALSE(BuscarBaseRegistrada("ventas / srv01"));  // names are compared exactly
}

TEST_F(BasesRegistradasTest, UnaUltimaLineaSinFinSeCierraConUnSoloRetornoDeCarro) {
    // The seeded line has no line end, so the first append must close it or both entries would run
    // together.
    escribir("A / X,A,A,clave,X");
    AgregarBaseRegistrada("B / Y", "B", "B", "B", "Y");
    AgregarBaseRegistrada("C / Z", "C", "C", "C", "Z");

    const QByteArray bytes = contenido();
    // A lone CR closes the old line. Appended lines end in CR LF themselves, so the second append
    // adds no extra CR and the file holds two CR LF pairs for three entries.
    EXPECT_TRUE(bytes.startsWith("A / X,A,A,clave,X\rB / Y,B,B,"));
    EXPECT_FALSE(bytes.contains("\r\r"));
    EXPECT_EQ(bytes.count("\r\n"), 2);
    EXPECT_TRUE(bytes.endsWith(",Z\r\n"));

    const auto entradas = LeerBasesRegistradas();
    ASSERT_EQ(entradas.size(), 3u);
    EXPECT_EQ(entradas[0].clave, "clave");  // a password the suite stored plain reads as it is
    EXPECT_EQ(entradas[1].nombre, "B / Y");
    EXPECT_EQ(entradas[1].clave, "B");
    EXPECT_EQ(entradas[2].servidor, "Z");
}

TEST_F(BasesRegistradasTest, ElLectorTomaLosCamposComoLosEscribieronLosProgramasDeLaSuite) {
    // Leading blanks skipped, an empty server, LF-only and blank lines, a Windows-1252 name.
    escribir(Windows1252::encode("  CAÑADA / ,Cañada,  Cañada,x,\r\n\r\nB / S:99,B,B,y,S:99\nC / T,C,C,z,T"));
    // Blank lines yield no entry, and CR LF and a bare LF both end a line. Blanks are skipped only
    // at the start of a field: "  Cañada" loses them, while the name "CAÑADA / " keeps its last
    // one.
    const auto entradas = LeerBasesRegistradas();
    ASSERT_EQ(entradas.size(), 3u);
    EXPECT_EQ(entradas[0].nombre, "CAÑADA / ");
    EXPECT_EQ(entradas[0].usuario, "Cañada");
    EXPECT_EQ(entradas[0].servidor, "");
    EXPECT_EQ(entradas[1].servidor, "S:99");
    EXPECT_EQ(entradas[2].nombre, "C / T");
    EXPECT_EQ(entradas[2].servidor, "T");

    // The file stays in its code page.
    AgregarBaseRegistrada("PEÑA / T", "Peña", "Peña", "Peña", "T");
    // The lone CR before the name closes the seeded last line, which had no end.
    EXPECT_TRUE(contenido().contains(Windows1252::encode("\rPEÑA / T,Peña,Peña,")));
    EXPECT_EQ(LeerBasesRegistradas().back().baseDatos, "Peña");

    // A value the code page lacks would be a UTF-8 line in a Windows-1252 file, misread with
    // the rest of it: it is refused and nothing is written.
    const QByteArray antes = contenido();
    EXPECT_THROW(AgregarBaseRegistrada("漢 / T", "漢", "u", "c", "T"), BuzonError);
    EXPECT_EQ(contenido(), antes);
    EXPECT_EQ(LeerBasesRegistradas().size(), 4u);
}

TEST_F(BasesRegistradasTest, UnValorQueRomperiaLaLineaSeRechazaYNoSeEscribeNada) {
    struct Case {
        QString nombre, base, servidor;
    };
    // A comma would shift the fields after it, and a CR or LF would split the entry in two. The
    // cases put these characters in the name, the database and the server in turn.
    const std::vector<Case> cases = {
        {"A,B / S", "A,B", "S"},
        {"A / S,1", "A", "S,1"},
        {"A / S", "A\nB", "S"},
        {"A / S", "A", "S\rT"},
    };
    escribir("X / Y,X,X,X,Y\r\n");
    for (const auto& c : cases) {
        EXPECT_THROW(AgregarBaseRegistrada(c.nombre, c.base, c.base, c.base, c.servidor), BuzonError);
        // Comparing the whole file shows that the check comes before any write, so no partial line
        // is left behind.
        EXPECT_EQ(contenido(), "X / Y,X,X,X,Y\r\n");
    }
    EXPECT_FALSE(ValorRegistrable("a,b"));
    // Backslash and colon are ordinary characters here, which server names with an instance or a
    // port depend on.
    EXPECT_TRUE(ValorRegistrable("srv\\inst:1433"));
}

TEST_F(BasesRegistradasTest, UnArchivoFaltanteNoTieneEntradasYLoCreaElPrimerRegistro) {
    EXPECT_TRUE(LeerBasesRegistradas().empty());
    EXPECT_FALSE(BuscarBaseRegistrada("A / B"));
    AgregarBaseRegistrada("A / B", "A", "A", "A", "B");
    // With no earlier line to close, the first entry must not be preceded by a CR.
    EXPECT_FALSE(contenido().startsWith('\r'));
    EXPECT_EQ(LeerBasesRegistradas().size(), 1u);
    // It holds the stored passwords: the user's alone.
    EXPECT_EQ(QFile::permissions(RutaBasesRegistradas()) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

}  // namespace
