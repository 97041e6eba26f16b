/*
 * Encrypts and decrypts stored secrets through EncodeText and DecodeText, and checks the key file
 * both depend on. The fixture points BUZON_CLAVE_ARCHIVO into a fresh temporary folder, so a test
 * starts without a key and the first EncodeText makes one. An unusable key makes EncodeText raise
 * BuzonError, while DecodeText answers an empty string. Tests swap the variable or the file
 * between calls and expect the very next call to notice.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "commontools/Credentials.h"
#include "fixtures/ScopedEnvironment.h"
#include "workstation/DataFolder.h"

using namespace CommonTools;

namespace {

class CredentialsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScopedEnvironment env;
    QString keyPath;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The claves folder is not made here, so the first EncodeText has to create the folder as
        // well as the file.
        keyPath = dir.path() + "/claves/buzon.key";
        env.set("BUZON_CLAVE_ARCHIVO", keyPath.toUtf8());
    }
};

TEST_F(CredentialsTest, LosTextosCifradosNoTienenSeparadoresYSeDescifran) {
    // The last secret itself starts with the prefix: it must be encrypted like the others, not
    // taken for text already encrypted.
    const QStringList secrets = {"clave123", QString::fromUtf8("contraseña€ñ漢字"), "", "a,b\r\nc", "enc1:no-es-cifrado"};
    for (const QString& secret : secrets) {
        SCOPED_TRACE(secret.toStdString());
        const QString stored = EncodeText(secret);
        EXPECT_TRUE(stored.startsWith("enc1:"));
        EXPECT_FALSE(stored.contains(',') || stored.contains('\r') || stored.contains('\n'));
        // Every string contains the empty one, so the empty secret is left out of this check.
        EXPECT_FALSE(stored.contains(secret) && !secret.isEmpty());
        EXPECT_EQ(DecodeText(stored), secret);
        EXPECT_EQ(DecodeText(stored + "  "), secret);  // padded by a fixed-width column
    }
    EXPECT_NE(EncodeText("igual"), EncodeText("igual"));  // a fresh nonce every time
}

TEST_F(CredentialsTest, ElArchivoDeClaveSeHacePrivadoAlPrimerUsoYSeConserva) {
    EXPECT_EQ(KeyFilePath(), keyPath);
    EXPECT_FALSE(QFileInfo::exists(keyPath));
    const QString stored = EncodeText("secreto");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    QFile key(keyPath);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray before = key.readAll();
    key.close();
    // A second use must take the existing key; a new one would leave everything stored before
    // unreadable.
    EncodeText("otro");
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), before);
    EXPECT_EQ(DecodeText(stored), "secreto");
    EXPECT_EQ(QDir(dir.path() + "/claves").entryList(QDir::Files), QStringList{"buzon.key"});  // no leftovers
}

TEST_F(CredentialsTest, SinLaVariableLaClaveEstaEnLaCarpetaDeDatos) {
    env.unset("BUZON_CLAVE_ARCHIVO");
    EXPECT_EQ(KeyFilePath(), DataFolder::path() + "/buzon.key");
}

TEST_F(CredentialsTest, ElTextoPlanoSeLeeComoEstaYLosValoresInvalidosSeLeenVacios) {
    EXPECT_EQ(DecodeText("clave en claro"), "clave en claro");
    EXPECT_EQ(DecodeText(""), "");
    EXPECT_EQ(DecodeText("ENC1:abc"), "ENC1:abc");  // the prefix is exact

    const QString stored = EncodeText("secreto");
    // mid(5) skips the five characters of "enc1:"; what follows is Base64.
    QByteArray raw = QByteArray::fromBase64(stored.mid(5).toLatin1());
    // One flipped bit keeps the length intact, so only a check of the content itself can notice
    // it.
    raw[raw.size() - 1] = static_cast<char>(raw.at(raw.size() - 1) ^ 1);
    // In order: altered content, nothing after the prefix, characters outside Base64, valid Base64
    // of just three bytes, and a value cut short by eight characters.
    const QStringList bad = {"enc1:" + QString::fromLatin1(raw.toBase64()), "enc1:", "enc1:%%%", "enc1:QUJD",
                             stored.left(stored.size() - 8)};
    for (const QString& value : bad) EXPECT_EQ(DecodeText(value), "") << value.toStdString();

    // Another workstation's key: nothing readable, no crash.
    env.set("BUZON_CLAVE_ARCHIVO", (dir.path() + "/otra.key").toUtf8());
    // This call creates otra.key, so the decode below fails on a different key and not on an
    // absent one, which is the next case.
    EncodeText("x");
    EXPECT_EQ(DecodeText(stored), "");
    env.set("BUZON_CLAVE_ARCHIVO", (dir.path() + "/no-existe.key").toUtf8());
    EXPECT_EQ(DecodeText(stored), "");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/no-existe.key"));  // reading makes no key
}

TEST_F(CredentialsTest, UnArchivoDeClaveInutilizableEsUnErrorNoElTextoPlano) {
    // QFile::open does not create parent folders, so the test makes this one itself.
    QDir().mkpath(QFileInfo(keyPath).absolutePath());
    QFile broken(keyPath);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Five bytes, where a key file holds 32.
    broken.write("corta");
    broken.close();
    try {
        EncodeText("secreto");
        FAIL() << "no error raised";
    } catch (const BuzonError& e) {
        // The message has to name the file to repair, yet must not repeat the secret being stored.
        EXPECT_TRUE(e.info().description.contains(keyPath));
        EXPECT_FALSE(e.info().description.contains("secreto"));
    }
}

}  // namespace

namespace {

// A key file the group or other users can read is refused by both ends, never used.
TEST_F(CredentialsTest, UnArchivoDeClaveQueOtrosPuedenLeerSeRechaza) {
    const QString stored = EncodeText("secreto");
    // 0640 and 0604 let the group or others read; 0620 only lets the group write, which is refused
    // as well.
    for (const mode_t mode : {0640, 0604, 0620}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(keyPath).constData(), mode), 0);
        try {
            EncodeText("otro");
            ADD_FAILURE() << "no error raised";
        } catch (const BuzonError& e) {
            EXPECT_TRUE(e.info().description.contains("otros usuarios del equipo pueden leerlo o modificarlo"));
            EXPECT_TRUE(e.info().description.contains("chmod 600 \"" + keyPath + "\""));
        }
        EXPECT_EQ(DecodeText(stored), "");
    }
    // With the mode back at 0600 the old text decodes again, which shows that the refusals did not
    // replace the key.
    ASSERT_EQ(::chmod(QFile::encodeName(keyPath).constData(), 0600), 0);
    EXPECT_EQ(DecodeText(stored), "secreto");
}

}  // namespace
