/*
 * Resolves names inside the data folder regardless of case, and picks the folder itself from the
 * environment. BUZON_DATOS decides it first, then XDG_DATA_HOME, then HOME. DataFolder::path
 * creates the folder it answers, so the tests never create the root themselves before asking for
 * it. The tests need a case-sensitive file system, since two of the files differ in case alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "fixtures/ScopedEnvironment.h"
#include "workstation/DataFolder.h"

namespace {

// Makes an empty file along with its missing folders. A failed ASSERT here returns from this
// helper alone, and the calling test goes on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class DataFolderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScopedEnvironment env;
    QString root;
    void SetUp() override {
        root = dir.path() + "/datos";
        env.set("BUZON_DATOS", root.toUtf8());
    }
};

TEST_F(DataFolderTest, EncuentraArchivosSinDistinguirMayusculasEnCadaNivel) {
    EXPECT_EQ(DataFolder::path(), root);
    EXPECT_TRUE(QDir(root).exists());
    touch(root + "/QX000PR.INI");
    touch(root + "/MAILS/Sub/A.txt");
    touch(root + "/consultas.kvr");
    touch(root + "/CONSULTAS.KVR");
    struct Case {
        QString name, expected;
    };
    // Backslashes separate levels just as slashes do, and each level is matched on its own:
    // "mails\nuevo.htm" finds MAILS, then keeps nuevo.htm as given.
    const std::vector<Case> cases = {
        {"qx000pr.ini", root + "/QX000PR.INI"},
        {"mails\\sub\\a.TXT", root + "/MAILS/Sub/A.txt"},
        {"Mails/SUB/a.txt", root + "/MAILS/Sub/A.txt"},
        {"CONSULTAS.KVR", root + "/CONSULTAS.KVR"},  // an exact match wins
        {"consultas.kvr", root + "/consultas.kvr"},
        {"BASES.TXT", root + "/BASES.TXT"},                 // missing: the name as given
        {"mails\\nuevo.htm", root + "/MAILS/nuevo.htm"},    // existing levels keep their case
    };
    for (const auto& c : cases) EXPECT_EQ(DataFolder::file(c.name), c.expected) << c.name.toStdString();

    EXPECT_EQ(DataFolder::findIgnoringCase(root, "mails/SUB/a.txt"), root + "/MAILS/Sub/A.txt");
    EXPECT_EQ(DataFolder::findIgnoringCase(root + "/", "MAILS\\sub"), root + "/MAILS/Sub");
    // Unlike file(), which still answers a path for a missing name, this search answers an empty
    // string.
    EXPECT_EQ(DataFolder::findIgnoringCase(root, "mails/nuevo.htm"), "");
    EXPECT_EQ(DataFolder::findIgnoringCase(root + "/no-existe", "a"), "");
}

TEST_F(DataFolderTest, LaCarpetaPorDefectoEstaBajoLosDatosDelUsuarioYEsPrivada) {
    env.unset("BUZON_DATOS");
    env.set("HOME", (dir.path() + "/casa").toUtf8());
    // A value inherited from the user's session would win over HOME and hide the default.
    env.unset("XDG_DATA_HOME");
    EXPECT_EQ(DataFolder::path(), dir.path() + "/casa/.local/share/buzon");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(DataFolder::path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // HOME is still set here, so this also shows which of the two wins.
    env.set("XDG_DATA_HOME", (dir.path() + "/xdg").toUtf8());
    EXPECT_EQ(DataFolder::path(), dir.path() + "/xdg/buzon");
}

}  // namespace
