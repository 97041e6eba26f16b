#pragma once
// The real programs run as a person runs them: each test gets a data folder of its own, the
// offscreen platform, and buzon-admin to make the database and its user.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ProgramaRealTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert("BUZON_DATOS", dir.filePath("datos"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", dir.path());
        env.remove("BUZON_CLAVE");
        env.remove("BUZON_CLAVE_ARCHIVO");
    }
    // Runs buzon-admin with `args`, `input` on its standard input; its exit status, and what it
    // printed in `salida`.
    int admin(const QStringList& args, const QByteArray& input = {}) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(BUZON_BIN_DIR "/buzon-admin"), args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(30000);
        salida = p.readAllStandardOutput() + p.readAllStandardError();
        return p.exitCode();
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
    QByteArray salida;
};
