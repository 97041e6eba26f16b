#include "ftp/ArchivoBajada.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "errors/SystemErrorText.h"
#include "ftp/ModoArchivoNuevo.h"

namespace {

// As many links as Linux follows in one path before it calls it a loop (MAXSYMLINKS).
constexpr int kMaxEnlaces = 40;

// The folder part of a path, with its final "/", or nothing for a bare name.
QByteArray carpetaDe(const QByteArray& ruta) { return ruta.left(ruta.lastIndexOf('/') + 1); }

// The file a write through `ruta` lands on: the end of its chain of links, followed one link at
// a time so that every link stays as it is. A chain that ends on nothing ends there (the
// download creates that file). 0 in `numero`, or ELOOP for a chain longer than the system
// follows, which is how a loop shows.
QByteArray finDeLaCadena(QByteArray ruta, int& numero) {
    numero = 0;
    for (int saltos = 0;; ++saltos) {
        struct stat st {};
        // Anything but a link (nothing there, a folder on the way that cannot be read) ends the
        // chain; the file's own open says what is wrong with it.
        if (::lstat(ruta.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return ruta;
        if (saltos == kMaxEnlaces) {
            numero = ELOOP;
            return ruta;
        }
        QByteArray destino(st.st_size > 0 ? st.st_size + 1 : 4096, Qt::Uninitialized);
        const ssize_t n = ::readlink(ruta.constData(), destino.data(), destino.size());
        if (n < 0 || n >= destino.size()) return ruta;  // changed meanwhile: its open decides
        destino.truncate(n);
        // A relative target is read from the link's own folder.
        ruta = destino.startsWith('/') ? destino : carpetaDe(ruta) + destino;
    }
}

}  // namespace

ArchivoBajada::ArchivoBajada(QString destino) : destino_(std::move(destino)) {}

ArchivoBajada::~ArchivoBajada() {
    if (fd_ >= 0) ::close(fd_);
    if (!parcial_.isEmpty() && !confirmado_) ::unlink(parcial_.constData());
}

bool ArchivoBajada::fallar(int numero) {
    error_ = systemErrorText(numero);
    return false;
}

bool ArchivoBajada::abrir() {
    int numero = 0;
    reemplazado_ = finDeLaCadena(QFile::encodeName(destino_), numero);
    if (numero != 0) return fallar(numero);
    struct stat st {};
    if (::stat(reemplazado_.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return fallar(EISDIR);
    QByteArray plantilla =
        carpetaDe(reemplazado_) + '.' + reemplazado_.mid(reemplazado_.lastIndexOf('/') + 1) + ".XXXXXX";
    fd_ = ::mkostemp(plantilla.data(), O_CLOEXEC);
    if (fd_ < 0) return fallar(errno);
    parcial_ = plantilla;
    return true;
}

bool ArchivoBajada::escribir(const char* datos, qint64 n) {
    while (n > 0) {
        const ssize_t escritos = ::write(fd_, datos, static_cast<size_t>(n));
        if (escritos < 0) {
            if (errno == EINTR) continue;
            return fallar(errno);
        }
        datos += escritos;
        n -= escritos;
    }
    return true;
}

bool ArchivoBajada::confirmar() {
    // A second call (the step retried after the rename was refused) only tries the rename again.
    if (fd_ >= 0) {
        struct stat anterior {};
        const mode_t modo =
            ::stat(reemplazado_.constData(), &anterior) == 0 ? (anterior.st_mode & 0777) : ModoArchivoNuevo::actual();
        // Best effort: a memory stick or a network share may refuse permissions altogether, and
        // the download is no less whole for it.
        (void)::fchmod(fd_, modo);
        // A network share may report a failed write only when the file is closed.
        const int cerrado = ::close(fd_);
        fd_ = -1;
        if (cerrado != 0 && errno != EINTR) cierreFallido_ = errno;
    }
    // Its bytes may not all have reached the disk: it never takes the destination's place.
    if (cierreFallido_ != 0) return fallar(cierreFallido_);
    if (std::rename(parcial_.constData(), reemplazado_.constData()) != 0) return fallar(errno);
    confirmado_ = true;
    return true;
}
