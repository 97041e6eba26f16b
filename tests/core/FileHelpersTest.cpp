/*
 * Checks the path helpers: whether a file can be opened or exists, how a loose name becomes a full
 * path under the data folder, and when a path gets quotes for the shell. Most tests run a table of
 * inputs and expected results, and the failing input is printed with the message. The lookup that
 * ignores letter case needs real entries on disk, so that test creates them in the data folder and
 * removes them afterwards.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/FileHelpers.h"
#include "workstation/DataFolder.h"

namespace {

TEST(FileHelpers, AbrirParaLeerConYSinComillas) {
    QTemporaryDir dir;
    const QString file = dir.filePath("con blanco.txt");
    {
        // Opening for writing creates the file, and the end of the block closes it before the
        // helpers look at it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString path;
        bool puedeAbrir;
        bool existe;
    };
    const std::vector<Case> cases = {
        {file, true, true},
        {'"' + file + '"', false, true},  // only ArchivoExiste strips the shell's quotes
        {dir.filePath("falta.txt"), false, false},
        {dir.path(), false, false},       // a folder is not a file to read
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PuedeAbrirArchivo(c.path), c.puedeAbrir) << c.path.toStdString();
        EXPECT_EQ(ArchivoExiste(c.path), c.existe) << c.path.toStdString();
    }
}

// A dot inside the last part marks a file, as in "informe.rpt"; without one the name is taken as a
// folder and gains a closing separator. Relative names are joined to the data folder with "/",
// while network paths keep their backslashes, the added one included.
TEST(FileHelpers, RutaCompletaContraLaCarpetaDeDatos) {
    const QString data = DataFolder::path();
    struct Case {
        QString in;
        QString out;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"ab", ""},                                   // shorter than three characters
        {"informe.rpt", data + "/informe.rpt"},       // relative file
        {"Sub\\nota.txt", data + "/Sub/nota.txt"},     // the suite's separators
        {"/srv/informes/a.rpt", "/srv/informes/a.rpt"},  // absolute file: unchanged
        {"\\\\servidor\\c\\a.rpt", "\\\\servidor\\c\\a.rpt"},
        {"Informes", data + "/Informes/"},            // relative folder
        {"Informes\\Mensual\\", data + "/Informes/Mensual/"},
        {"/srv/carpeta", "/srv/carpeta/"},           // absolute folder
        {"/srv/carpeta/", "/srv/carpeta/"},
        {"\\\\servidor\\compartido", "\\\\servidor\\compartido\\"},  // network folder
        {".ocultos", data + "/.ocultos/"},            // a leading "." means a folder
    };
    for (const auto& c : cases) EXPECT_EQ(RutaCompleta(c.in), c.out) << c.in.toStdString();
}

TEST(FileHelpers, RutaCompletaEncuentraArchivosDeDatosSinDistinguirMayusculas) {
    const QString data = DataFolder::path();
    ASSERT_TRUE(QDir().mkpath(data + "/PLANTILLAS"));
    QFile f(data + "/PLANTILLAS/Carta.HTM");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The result carries the spelling found on disk, not the one asked for, in the folder part as
    // well as in the file name.
    EXPECT_EQ(RutaCompleta("plantillas\\carta.htm"), data + "/PLANTILLAS/Carta.HTM");
    EXPECT_EQ(RutaCompleta("Plantillas"), data + "/PLANTILLAS/");
    // The data folder outlives this test, so a folder left here could change how later tests
    // resolve names.
    QDir(data + "/PLANTILLAS").removeRecursively();
}

// Quotes are added when the path holds a blank and is not already quoted.
TEST(FileHelpers, EntrecomilladoDeRutasParaElShell) {
    struct Case {
        QString in;
        QString out;
    };
    const std::vector<Case> cases = {
        {"/tmp/a b.htm", "\"/tmp/a b.htm\""},
        {"\"/tmp/a b.htm\"", "\"/tmp/a b.htm\""},  // already quoted: left alone
        {"/tmp/ab.htm", "/tmp/ab.htm"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RutaParaShell(c.in), c.out) << c.in.toStdString();
}

}  // namespace
