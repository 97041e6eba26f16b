/*
 * Checks that a download reaches its destination only as a whole. An ArchivoBajada is opened,
 * written and confirmed in that order, and one that is destroyed before confirmar() must leave the
 * folder as it found it. The tests look at the content, the permission bits and the directory
 * listing after the object is gone. ModoArchivoNuevo, which works out the permissions of a new
 * file from the process mask, is tested on sample status texts and on the running process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "fixtures/ArchivosDePrueba.h"
#include "ftp/ArchivoBajada.h"
#include "ftp/ModoArchivoNuevo.h"

namespace {

// The 07777 mask drops the file type bits that st_mode also carries. A failed stat gives 0, which
// matches none of the modes expected here, so a missing file shows up as a mismatch.
mode_t modo(const QString& ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Only the files a person put there: the hidden partial file never stays behind.
QStringList contenido(const QString& carpeta) {
    // Without Hidden a leftover whose name starts with a dot would not be listed, and the
    // comparisons of the folder would pass in spite of it.
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

TEST(ArchivoBajadaTest, ReemplazaSoloAlConfirmarYConservaLosPermisosDelAnterior) {
    QTemporaryDir dir;
    const QString destino = dir.filePath(QStringLiteral("factura.pdf"));
    escribirArchivo(destino, QByteArray(3000, 'v'));
    ::chmod(QFile::encodeName(destino).constData(), 0640);
    {
        // The inner block destroys the object before the checks below, so they see the folder
        // after its destructor has run.
        ArchivoBajada a(destino);
        ASSERT_TRUE(a.abrir());
        ASSERT_TRUE(a.escribir("nuevo", 5));
        EXPECT_EQ(leerArchivo(destino), QByteArray(3000, 'v')) << "the old file stays until the new one is whole";
        ASSERT_TRUE(a.confirmar()) << a.errorString().toStdString();
    }
    EXPECT_EQ(leerArchivo(destino), QByteArray("nuevo"));
    EXPECT_EQ(modo(destino), 0640u);
    EXPECT_EQ(contenido(dir.path()), QStringList{QStringLiteral("factura.pdf")});
}

TEST(ArchivoBajadaTest, UnaBajadaSinConfirmarDejaTodoComoEstaba) {
    QTemporaryDir dir;
    const QString existente = dir.filePath(QStringLiteral("a.txt"));
    escribirArchivo(existente, "anterior");
    // The two rounds cover a destination that exists and one that does not: the first must keep
    // its text, the second must not appear at all. Each object dies at the end of its round with 8
    // bytes written and no confirmar().
    for (const QString& destino : {existente, dir.filePath(QStringLiteral("nuevo.txt"))}) {
        SCOPED_TRACE(destino.toStdString());
        ArchivoBajada a(destino);
        ASSERT_TRUE(a.abrir());
        ASSERT_TRUE(a.escribir("a medias", 8));
    }
    EXPECT_EQ(leerArchivo(existente), QByteArray("anterior"));
    EXPECT_EQ(contenido(dir.path()), QStringList{QStringLiteral("a.txt")});
}

TEST(ArchivoBajadaTest, UnArchivoNuevoTomaLosPermisosDeLaMascaraYUnEnlaceSigueApuntandoASuDestino) {
    QTemporaryDir dir;
    // With mask 027 a new file gets 0666 & ~027 = 0640. The previous mask is kept to be put back,
    // because it belongs to the whole process and would reach the tests that follow.
    const mode_t anterior = ::umask(027);
    const QString nuevo = dir.filePath(QStringLiteral("nuevo.bin"));
    {
        ArchivoBajada a(nuevo);
        ASSERT_TRUE(a.abrir());
        // Confirming with nothing written still creates the file, which is empty.
        ASSERT_TRUE(a.confirmar());
    }
    ::umask(anterior);
    EXPECT_EQ(modo(nuevo), 0640u);

    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString enlace = dir.filePath(QStringLiteral("enlace.txt"));
    escribirArchivo(real, "viejo");
    ASSERT_TRUE(QFile::link(real, enlace));
    {
        ArchivoBajada a(enlace);
        ASSERT_TRUE(a.abrir());
        ASSERT_TRUE(a.escribir("nuevo", 5));
        ASSERT_TRUE(a.confirmar());
    }
    // Renaming a finished file over the link's own name would turn the link into a plain file; the
    // new content has to land in real.txt instead.
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
    EXPECT_EQ(leerArchivo(real), QByteArray("nuevo"));
}

TEST(ArchivoBajadaTest, UnaCarpetaInexistenteNoSeAbre) {
    QTemporaryDir dir;
    ArchivoBajada a(dir.filePath(QStringLiteral("no/existe/x.txt")));
    EXPECT_FALSE(a.abrir());
    EXPECT_FALSE(a.errorString().isEmpty());
}

TEST(ArchivoBajadaTest, LaMascaraSeLeeDelEstadoDelProcesoYSinEllaElArchivoNuevoEsDelDueno) {
    const struct {
        const char* estado;
        std::optional<mode_t> mascara;
        mode_t modo;
    } casos[] = {
        {"Name:\tbuzon\nUmask:\t0022\nState:\tR (running)\n", 022, 0644},
        {"Name:\tbuzon\nUmask:\t0077", 077, 0600},
        {"Umask:   0002\n", 02, 0664},
        // Kernels before 4.7 have no such line; a value that is no mask is no better.
        {"Name:\tbuzon\nState:\tR (running)\n", std::nullopt, 0600},
        {"Umask:\t0xyz\n", std::nullopt, 0600},
        {"Umask:\t01777\n", std::nullopt, 0600},
        {"NoUmask:\t0022\n", std::nullopt, 0600},
        {"", std::nullopt, 0600},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.estado);
        // The number is read as octal and taken from 0666: 0002 leaves 0664. The key must start
        // its line, so "NoUmask" does not count, and 01777 is refused for going beyond the nine
        // permission bits. With no mask the mode falls back to 0600, the narrowest choice.
        const std::optional<mode_t> mascara = ModoArchivoNuevo::mascaraDelEstado(c.estado);
        EXPECT_EQ(mascara, c.mascara);
        EXPECT_EQ(ModoArchivoNuevo::segunMascara(mascara), c.modo);
    }
    // The process's own mask, read without changing it.
    const mode_t anterior = ::umask(027);
    EXPECT_EQ(ModoArchivoNuevo::actual(), 0640u);
    // umask() can only report the mask by replacing it, so this one call puts the old mask back
    // and also shows that actual() left 027 in place.
    EXPECT_EQ(::umask(anterior), 027u);
}
