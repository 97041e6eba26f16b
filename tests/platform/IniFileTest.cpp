/*
 * Runs IniFile against a real file in a temporary folder. A test lays down raw bytes with put, or
 * starts with no file, then reads and writes through IniFile and compares either the values or the
 * exact bytes left on disk. The byte comparisons hold the main rule: a write changes its own line
 * and leaves comments, blank lines, line ends and encoding as they were, save where an encoding
 * has to change or be marked.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "workstation/IniFile.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees a file left by another; the
    // folder goes away with the fixture.
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/QX000PR.INI"; }
    // Opening with WriteOnly truncates, so a second put in one test replaces the whole file. The
    // file is closed when f goes out of scope, so the bytes are on disk before IniFile reads them.
    void put(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives 0 when the file cannot be examined, which matches none of the modes expected below.
    unsigned mode() const {
        struct stat st {};
        return ::stat(QFile::encodeName(path()).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    // Read without text translation, so that CRLF and LF ends can be told apart.
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, LeeArchivosDeWindowsSinDistinguirMayusculasYConservaLosValoresComoSeEscribieron) {
    // The awkward lines are deliberate: a backslash before the line end does not join two lines, a
    // semicolon inside a value does not start a comment, and the blanks around `SRV01\SQLEXPRESS`
    // are not part of it.
    put("; Configuracion del sistema\r\n"
        "clave=fuera de seccion\r\n"
        "[DATOS]\r\n"
        "Servidor = SRV01\\SQLEXPRESS \r\n"
        "Carpeta=C:\\Kvr\\Mails\\\r\n"
        "Nota=uno;dos ; tres\r\n"
        "  ; comentario=no es clave\r\n"
        "Vacia=\r\n"
        "Servidor=el segundo no cuenta\r\n"
        "\r\n"
        "[Mail|PC01|Ana]\r\n"
        "Puerto=587\r\n");
    IniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        QString value;
    };
    // The default "(none)" tells a missing key from an empty one: Vacia gives "", while Puerto,
    // which is in another section, gives the default.
    const std::vector<Case> cases = {
        {"datos", "SERVIDOR", "SRV01\\SQLEXPRESS"},
        {"Datos", "carpeta", "C:\\Kvr\\Mails\\"},
        {"DATOS", "nota", "uno;dos ; tres"},
        {"DATOS", "Vacia", ""},
        {" mail|pc01|ANA ", "PUERTO", "587"},
        {"DATOS", "; comentario", "(none)"},
        {"DATOS", "Puerto", "(none)"},
        {"", "clave", "(none)"},  // keys before any section belong to none
        {"NOEXISTE", "x", "(none)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.read(c.section, c.key, "(none)"), c.value) << c.section << "/" << c.key;
    }
    EXPECT_TRUE(ini.contains("DATOS", "vacia"));
    EXPECT_FALSE(ini.contains("DATOS", "falta"));
    EXPECT_EQ(ini.sections(), (QStringList{"DATOS", "Mail|PC01|Ana"}));
    // Names come back as written in the file and in its order; the repeated Servidor is listed
    // once.
    EXPECT_EQ(ini.keys("datos"), (QStringList{"Servidor", "Carpeta", "Nota", "Vacia"}));
    EXPECT_EQ(IniFile(dir.path() + "/no-existe.ini").read("A", "B", "def"), "def");
}

TEST_F(IniFileTest, EscribirConservaTodoLoDemasDelArchivo) {
    put("; cabecera\r\n"
        "[DATOS]\r\n"
        "Servidor = SRV01\r\n"
        "; nota del instalador\r\n"
        "\r\n"
        "[OTRA]\r\n"
        "x=1\r\n");
    IniFile ini(path());
    // The line keeps its own spelling and the blanks around `=`, as the bytes below show.
    ASSERT_TRUE(ini.write("datos", "SERVIDOR", "SRV02\\SQL;2"));  // existing key, other case
    // A new key goes after the last line of its section that is not blank, so the blank line still
    // separates it from [OTRA].
    ASSERT_TRUE(ini.write("Datos", "Nueva", "C:\\Temp\\"));       // new key in existing section
    // The value itself ends in `=`: the first `=` of a line is the one that splits it.
    ASSERT_TRUE(ini.write("Mail|PC01", "Clave", "enc1:abc="));   // new section
    EXPECT_EQ(bytes(),
              "; cabecera\r\n"
              "[DATOS]\r\n"
              "Servidor = SRV02\\SQL;2\r\n"
              "; nota del instalador\r\n"
              "Nueva=C:\\Temp\\\r\n"
              "\r\n"
              "[OTRA]\r\n"
              "x=1\r\n"
              "\r\n"
              "[Mail|PC01]\r\n"
              "Clave=enc1:abc=\r\n");
    EXPECT_EQ(ini.read("MAIL|pc01", "clave"), "enc1:abc=");
    EXPECT_EQ(ini.read("DATOS", "servidor"), "SRV02\\SQL;2");

    EXPECT_TRUE(ini.removeKey("datos", "NUEVA"));
    // The second call finds nothing to remove and says so by returning false.
    EXPECT_FALSE(ini.removeKey("datos", "NUEVA"));
    EXPECT_FALSE(ini.contains("DATOS", "Nueva"));
    EXPECT_EQ(ini.read("OTRA", "x"), "1");
}

TEST_F(IniFileTest, CreaElArchivoYRechazaTextosQueRomperianSusLineas) {
    IniFile ini(path());
    ASSERT_TRUE(ini.write("DATOS", "Usuario", QString::fromUtf8("Ñandú")));
    // The literal is cut before "and" because a hex escape takes in the hex digits that follow it:
    // `\x91a` would be one escape.
    EXPECT_EQ(bytes(), QByteArray("[DATOS]\r\nUsuario=\xC3\x91" "and\xC3\xBA\r\n"));
    struct Case {
        QString section, key, value;
    };
    // A line break would add lines of its own, `=` in a key would move the split, and `]` would
    // end the section name early. A blank key or an empty section could not be found again.
    const std::vector<Case> refused = {
        {"DATOS", "Usuario", "x\r\n[OTRA]\r\nClave=robada"},
        {"DATOS", "Usuario", "x\ny"},
        {"DATOS", "a=b", "v"},
        {"DATOS", "  ", "v"},
        {"DA]TOS", "k", "v"},
        {"DA\nTOS", "k", "v"},
        {"", "k", "v"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(ini.write(c.section, c.key, c.value)) << c.section.toStdString() << "/" << c.key.toStdString();
    }
    // A refused write leaves the earlier value and the list of sections untouched.
    EXPECT_EQ(ini.read("DATOS", "Usuario"), QString::fromUtf8("Ñandú"));
    EXPECT_EQ(ini.sections(), QStringList{"DATOS"});
    EXPECT_FALSE(IniFile(dir.path() + "/falta/a.ini").write("A", "b", "c"));  // folder missing
}

TEST_F(IniFileTest, LosArchivosWindows1252SeLeenBienYSiguenAsi) {
    put("[DATOS]\nEmpresa=Compa\xF1\xED" "a \x80 S.A.\nOtra=1\n");  // "Compañía € S.A." in Windows-1252, LF ends
    IniFile ini(path());
    EXPECT_EQ(ini.read("datos", "empresa"), QString::fromUtf8("Compañía € S.A."));
    // The new value is written in the encoding the file already has, ñ as F1 and ó as F3, and with
    // its LF ends.
    ASSERT_TRUE(ini.write("DATOS", "Otra", QString::fromUtf8("Peñón")));
    EXPECT_EQ(bytes(), QByteArray("[DATOS]\nEmpresa=Compa\xF1\xED" "a \x80 S.A.\nOtra=Pe\xF1\xF3n\n"));
    // A character the code page lacks: the file becomes UTF-8 rather than lose it.
    ASSERT_TRUE(ini.write("DATOS", "Otra", QString::fromUtf8("漢")));
    EXPECT_EQ(ini.read("DATOS", "Empresa"), QString::fromUtf8("Compañía € S.A."));
    EXPECT_EQ(ini.read("DATOS", "Otra"), QString::fromUtf8("漢"));
}

// A Windows-1252 file whose only bytes that are not UTF-8 were in the value replaced: written
// back in Windows-1252 its bytes would all pass for UTF-8 ("Ã±" is C3 B1, "ñ" in UTF-8), and
// the next read would change the other keys. It is still read as Windows-1252.
TEST_F(IniFileTest, UnArchivoWindows1252SeSigueLeyendoComoTalTrasEscribirlo) {
    put("[DATOS]\r\nA=caf\xE9\r\nB=\xC3\xB1o \xC2\xA9\r\n");  // A = "café", B = "Ã±o Â©"
    IniFile ini(path());
    const QString b = QString::fromUtf8("Ã±o Â©");
    ASSERT_EQ(ini.read("DATOS", "B"), b);
    // After "te" the bytes left in B would all pass for UTF-8; "Ã©" adds C3 A9, which would pass
    // too. Both need the file marked.
    for (const QString& nuevo : {QStringLiteral("te"), QString::fromUtf8("Ã©")}) {
        ASSERT_TRUE(ini.write("DATOS", "A", nuevo));
        EXPECT_EQ(ini.read("DATOS", "A"), nuevo);
        EXPECT_EQ(ini.read("DATOS", "B"), b);
        EXPECT_EQ(ini.keys("DATOS"), QStringList({"A", "B"}));
    }
    // The ó of the comment is the single byte F3 followed by a plain n, which is not valid UTF-8,
    // so the next read falls back to Windows-1252. Two writes leave one such comment.
    EXPECT_EQ(bytes(), QByteArray("; Codificaci\xF3n: Windows-1252\r\n[DATOS]\r\nA=\xC3\xA9\r\nB=\xC3\xB1o \xC2\xA9\r\n"));
    // An ASCII-only result needs no comment.
    put("[DATOS]\r\nA=caf\xE9\r\n");
    ASSERT_TRUE(ini.write("DATOS", "A", "te"));
    EXPECT_EQ(bytes(), QByteArray("[DATOS]\r\nA=te\r\n"));
}

// The settings file may hold stored credentials: a file made here is its owner's alone; an
// existing one keeps the permissions it has.
TEST_F(IniFileTest, UnArchivoNuevoEsPrivado) {
    IniFile ini(path());
    ASSERT_TRUE(ini.write("DATOS", "A", "1"));
    EXPECT_EQ(mode(), 0600u);
    // A save that put a fresh file in place of the old one without copying its mode would fail
    // here with 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
    ASSERT_TRUE(ini.write("DATOS", "A", "2"));
    EXPECT_EQ(mode(), 0640u);
}

TEST_F(IniFileTest, LaMarcaDeOrdenDeBytesUtf8NoEsParteDeLaPrimeraSeccion) {
    // Taken as text, the mark would stand before `[` and the first line would not be a section.
    // The write below must keep it.
    put("\xEF\xBB\xBF[DATOS]\r\nA=1\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.read("DATOS", "A"), "1");
    ASSERT_TRUE(ini.write("DATOS", "A", "2"));
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF[DATOS]\r\nA=2\r\n"));
}

}  // namespace
