// What buzon-admin leaves in a data folder that already existed (0755, as a user's mkdir makes
// it): the database, its journal files and the key file are the user's alone, and a key file
// that others can read is refused with a message that says how to fix it.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/ProgramaReal.h"

namespace {

unsigned modo(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class PermisosTest : public ProgramaRealTest {};

TEST_F(PermisosTest, LaBaseYLaClaveSonSoloDelUsuario) {
    const QString datos = dir.filePath("datos");
    ASSERT_TRUE(QDir().mkpath(datos));
    ASSERT_EQ(::chmod(QFile::encodeName(datos).constData(), 0755), 0);
    const mode_t antes = ::umask(022);

    ASSERT_EQ(admin({"crear-base", "demo"}), 0) << salida.constData();
    ASSERT_EQ(admin({"usuario", "demo", "ana"}, "Clave-de-prueba\n"), 0) << salida.constData();
    EXPECT_EQ(modo(datos), 0755u);  // an existing folder keeps what its owner chose
    int revisados = 0;
    for (const QString& nombre : QDir(datos).entryList(QDir::Files)) {
        SCOPED_TRACE(nombre.toStdString());
        EXPECT_EQ(modo(datos + "/" + nombre), 0600u);
        ++revisados;
    }
    EXPECT_GE(revisados, 2);  // demo.db and buzon.key at least

    // A key file others can read protects nothing: it is refused, and the message says so.
    ASSERT_EQ(::chmod(QFile::encodeName(datos + "/buzon.key").constData(), 0644), 0);
    EXPECT_NE(admin({"usuario", "demo", "ana"}, "Otra-clave\n"), 0);
    EXPECT_TRUE(salida.contains("otros usuarios del equipo pueden leerlo")) << salida.constData();
    EXPECT_TRUE(salida.contains("chmod 600")) << salida.constData();
    ::umask(antes);
}

}  // namespace
