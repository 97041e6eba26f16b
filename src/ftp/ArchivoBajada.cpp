#include "ftp/ArchivoBajada.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What a file created by an ordinary open gets: read and write for all, less the umask.
QFileDevice::Permissions permisosDeArchivoNuevo() {
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    const mode_t modo = 0666 & ~mascara;
    QFileDevice::Permissions p;
    if (modo & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (modo & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (modo & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (modo & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (modo & S_IROTH) p |= QFileDevice::ReadOther;
    if (modo & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

}  // namespace

ArchivoBajada::ArchivoBajada(QString destino) : destino_(std::move(destino)) {
    // A link chosen as the destination keeps pointing where it did: its target is replaced.
    const QFileInfo info(destino_);
    reemplazado_ = info.isSymLink() ? info.symLinkTarget() : destino_;
    const QFileInfo objetivo(reemplazado_);
    parcial_.setFileTemplate(
        QDir(objetivo.absolutePath()).filePath(QStringLiteral(".") + objetivo.fileName() + QStringLiteral(".XXXXXX")));
    parcial_.setAutoRemove(true);
}

bool ArchivoBajada::abrir() { return parcial_.open(); }

bool ArchivoBajada::escribir(const char* datos, qint64 n) { return parcial_.write(datos, n) == n; }

bool ArchivoBajada::confirmar() {
    const QFileInfo anterior(reemplazado_);
    // Best effort: a memory stick or a network share may refuse permissions altogether, and the
    // download is no less whole for it.
    parcial_.setPermissions(anterior.exists() ? anterior.permissions() : permisosDeArchivoNuevo());
    if (!parcial_.flush()) return false;
    const QString nombre = parcial_.fileName();
    parcial_.close();
    if (std::rename(QFile::encodeName(nombre).constData(), QFile::encodeName(reemplazado_).constData()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    parcial_.setAutoRemove(false);
    return true;
}
