/*
 * Checks GenTmp, which creates, writes, closes and deletes one current text file, chosen by a mode
 * argument. It remembers the open file and its path between calls, so the tests are sequences of
 * calls, and ext and ruta serve as both input and output. An empty ruta asks for a name made from
 * the time of day, whereas a given one is used as it stands. Failures go through the operator's
 * box, whose answers the tests queue beforehand.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/GenTmp.h"
#include "fixtures/ScopedEnvironment.h"
#include "dialogs/ErrorReporter.h"
#include "fixtures/ScriptedAnswerer.h"
#include "workstation/Clock.h"

namespace {

// The marker for a file that cannot be opened keeps it distinct from an empty one, which several
// tests expect.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class GenTmpTest : public AnsweredTest {
protected:
    void SetUp() override {
        env.unset("TEMP");
        QString ext, ruta;
        GenTmp(GenTmpModo::Cerrar, "", ext, ruta);  // nothing left open by another test
    }
    void TearDown() override {
        // A null date-time ends the fixed clock, so the time set by one test does not reach the
        // next.
        Clock::setFixed(QDateTime());
        AnsweredTest::TearDown();
    }
    // Every test uses its own second so that names from other tests do not interfere.
    static void fixTime(int h, int m, int s) { Clock::setFixed(QDateTime(QDate(2024, 5, 2), QTime(h, m, s))); }

    ScopedEnvironment env;
    QTemporaryDir dir;
};

TEST_F(GenTmpTest, CreaEscribeYBorraUnaPaginaConNombreDeHora) {
    fixTime(14, 30, 5);
    QString ext = "htm", ruta;
    // With ruta empty the name comes from the fixed clock: 14:30:05 gives 143005, plus the
    // extension. The dot missing from "htm" is added and handed back through ext.
    GenTmp(GenTmpModo::Crear, "<p>Hola</p>", ext, ruta);
    EXPECT_EQ(ext, ".htm");
    EXPECT_EQ(ruta, ErrorLogFolder() + "143005.htm");
    // Readable while still open: the sending code reads the page before it is closed.
    EXPECT_EQ(readAll(ruta), "<p>Hola</p>\r\r\n");

    QString again;
    // Writing goes to the file left open by Crear, and the empty path variable is filled with the
    // current one. The text is stored as UTF-8, so ñ and ó take two bytes each.
    GenTmp(GenTmpModo::Escribir, QString::fromUtf8("cañón"), ext, again);
    EXPECT_EQ(again, ruta);
    EXPECT_EQ(readAll(ruta), QByteArray("<p>Hola</p>\r\r\nca\xc3\xb1\xc3\xb3n\r\r\n"));

    QString afterDelete;
    QString htm = "htm";
    GenTmp(GenTmpModo::Borrar, "", htm, afterDelete);
    EXPECT_EQ(afterDelete, ruta);
    EXPECT_FALSE(QFile::exists(ruta));

    // The path stays current: deleting again finds nothing to delete and is no error.
    QString second;
    GenTmp(GenTmpModo::Borrar, "", htm, second);
    EXPECT_EQ(second, ruta);
}

TEST_F(GenTmpTest, UnaLineaEnBlancoHaceUnArchivoVacioYUnaExtensionConPuntoQueda) {
    fixTime(8, 0, 1);
    QString ext = ".txt", ruta;
    // A line of blanks counts as nothing to write: neither the blanks nor a line end reach the
    // file.
    GenTmp(GenTmpModo::Crear, "   ", ext, ruta);
    EXPECT_EQ(ext, ".txt");
    EXPECT_EQ(QFileInfo(ruta).fileName(), "080001.txt");
    EXPECT_EQ(readAll(ruta), QByteArray());
}

TEST_F(GenTmpTest, CreacionesEnUnSegundoDanArchivosDistintosYNuncaReusanUnoExistente) {
    fixTime(15, 0, 0);
    const QString folder = ErrorLogFolder();
    // A file of that name already there (left over, or planted) is neither emptied nor reused.
    {
        QFile planted(folder + "150000_1.htm");
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("ajeno");
    }
    // The suffix counts up until a name is free. The first call gets 150000.htm, the second finds
    // that and _1 taken and gets _2, and the third gets _3.
    QString ext = "htm", first, second, third;
    GenTmp(GenTmpModo::Crear, "uno", ext, first);
    GenTmp(GenTmpModo::Crear, "dos", ext, second);
    GenTmp(GenTmpModo::Crear, "tres", ext, third);
    EXPECT_EQ(first, folder + "150000.htm");
    EXPECT_EQ(second, folder + "150000_2.htm");
    EXPECT_EQ(third, folder + "150000_3.htm");
    EXPECT_EQ(readAll(first), "uno\r\r\n");
    EXPECT_EQ(readAll(second), "dos\r\r\n");
    EXPECT_EQ(readAll(third), "tres\r\r\n");
    EXPECT_EQ(readAll(folder + "150000_1.htm"), "ajeno");
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(GenTmpTest, FinesDeLineaCrLfSoloEnPlanillas) {
    struct Case {
        QString name;
        QByteArray written;
    };
    const std::vector<Case> cases = {
        {"hoja.xls", "a;b\r\n"},      {"HOJA.XLS", "a;b\r\n"},    {"Hoja.xLs", "a;b\r\n"},
        {"hoja.xlsx", "a;b\r\r\n"},   {"nota.txt", "a;b\r\r\n"},  {"pagina.html", "a;b\r\r\n"},
    };
    for (const auto& c : cases) {
        QString ext = "txt", ruta = dir.filePath(c.name);
        GenTmp(GenTmpModo::Crear, "a;b", ext, ruta);
        GenTmp(GenTmpModo::Cerrar, "", ext, ruta);
        EXPECT_EQ(readAll(dir.filePath(c.name)), c.written) << c.name.toStdString();
    }
}

// Unlike a name made from the clock, a path given by the caller is reused even if the file exists.
// The old text is longer than the new one, so any part not emptied would show up in the final
// comparison.
TEST_F(GenTmpTest, UnaRutaDadaSeUsaExactamenteYSeVacia) {
    const QString path = dir.filePath("cuerpo.htm");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("contenido anterior, bastante largo");
    }
    QString ext = "html", ruta = path;
    GenTmp(GenTmpModo::Crear, "nuevo", ext, ruta);
    EXPECT_EQ(ruta, path);
    EXPECT_EQ(ext, ".html");
    GenTmp(GenTmpModo::Cerrar, "", ext, ruta);
    EXPECT_EQ(readAll(path), "nuevo\r\r\n");
}

TEST_F(GenTmpTest, UnaCreacionFallidaSigueLaRespuestaDelOperador) {
    // The parent folders do not exist, so each attempt to create the file fails with error 76.
    const QString missing = dir.filePath("no/existe/cuerpo.htm");
    struct Case {
        const char* name;
        std::vector<int> answers;
        QString line;
    };
    const std::vector<Case> cases = {
        {"Abort gives up", {Dialogs::Abort}, "x"},
        {"Retry tries again, then Abort", {Dialogs::Retry, Dialogs::Abort}, "x"},
        {"Ignore with nothing to write", {Dialogs::Ignore}, ""},
        // Nothing open to write to: gives up without a second box.
        {"Ignore, then a line to write", {Dialogs::Ignore}, "x"},
    };
    for (const auto& c : cases) {
        answers.reset();
        for (int a : c.answers) answers.answer(a);
        QString ext = "htm", ruta = missing;
        GenTmp(GenTmpModo::Crear, c.line, ext, ruta);
        // Each failed attempt shows one box, so boxes and queued answers must match: Retry
        // followed by Abort means two attempts. An Ignore followed by a line that cannot be
        // written adds no further box.
        ASSERT_EQ(answers.shown().size(), c.answers.size()) << c.name;
        EXPECT_EQ(answers.last().title, "buzon - GenTmp Aviso al operador!!! - 2 ") << c.name;
        EXPECT_EQ(answers.last().style, Dialogs::ErrorButtons) << c.name;
        EXPECT_TRUE(answers.last().text.startsWith("Ha ocurrido el Siguiente Error (76) No se ha encontrado la ruta"))
            << c.name << ": " << answers.last().text.toStdString();
        EXPECT_EQ(ruta, missing) << c.name;
        EXPECT_FALSE(QFile::exists(missing)) << c.name;
    }
}

TEST_F(GenTmpTest, DesistirDejaRutaComoEstaba) {
    // Nothing open: a write has nowhere to go and gives up without a box.
    QString ext = "txt", ruta = "antes";
    GenTmp(GenTmpModo::Escribir, "linea", ext, ruta);
    EXPECT_EQ(ruta, "antes");
    EXPECT_TRUE(answers.shown().empty());

    // A path that cannot be deleted (a folder), reached by ignoring its failed create.
    const QString folderPath = dir.filePath("carpeta");
    // The inner folder keeps "carpeta" from being empty, so it could not be removed even as a
    // folder.
    ASSERT_TRUE(QDir().mkpath(folderPath + "/dentro"));
    // Ignore keeps the failed path as the current one, which is what lets the Borrar call below
    // aim at the folder.
    answers.answer(Dialogs::Ignore);
    QString given = folderPath;
    GenTmp(GenTmpModo::Crear, "", ext, given);
    EXPECT_TRUE(answers.last().text.startsWith("Ha ocurrido el Siguiente Error (75) "));

    answers.answer(Dialogs::Abort);
    QString beforeDelete = "antes";
    GenTmp(GenTmpModo::Borrar, "", ext, beforeDelete);
    // After Abort the caller's variable keeps "antes" and does not receive the current path, as it
    // would after a successful delete.
    EXPECT_EQ(beforeDelete, "antes");
    EXPECT_EQ(answers.shown().size(), 2u);
    EXPECT_TRUE(QFileInfo(folderPath).isDir());
}

TEST_F(GenTmpTest, UnModoDesconocidoSoloDevuelveLaRutaActual) {
    const QString path = dir.filePath("actual.txt");
    QString ext = "txt", ruta = path;
    GenTmp(GenTmpModo::Crear, "", ext, ruta);
    QString got = "otra";
    // Mode 9 matches none of the modes used here: the path variable is overwritten with the
    // current path, but the text is not written. The file was created with an empty line, so the
    // final check for no content would reveal it.
    GenTmp(9, "ignorada", ext, got);
    EXPECT_EQ(got, path);
    GenTmp(GenTmpModo::Cerrar, "", ext, got);
    EXPECT_EQ(readAll(path), QByteArray());
}

}  // namespace
