#pragma once

#include <QByteArray>
#include <QString>

// The local file of a download. The bytes go to a hidden file beside the destination, which
// takes the destination's place only when the transfer is whole: a failed or cancelled
// download leaves an existing file as it was, and never a longer file's tail.
//
// A destination that is a link, or a chain of links, keeps pointing where it did: the file
// replaced is the one at the chain's end (created there when the chain ends on nothing).
//
// It is not forced to the disk before taking its place: the server keeps the file, so what a
// power cut could lose is downloaded again, and the forced write was the largest part of a
// download's cost beyond the transfer itself.
class ArchivoBajada {
public:
    explicit ArchivoBajada(QString destino);
    ~ArchivoBajada();
    ArchivoBajada(const ArchivoBajada&) = delete;
    ArchivoBajada& operator=(const ArchivoBajada&) = delete;

    // Refuses, before anything is written, a destination that is a folder or a chain of links
    // that never ends.
    bool abrir();
    bool escribir(const char* datos, qint64 n);
    // Puts the file in the destination's place, with the permissions the destination had, or
    // those of a new file when there was none. Until then the destructor removes it.
    bool confirmar();

    const QString& destino() const { return destino_; }
    // Why the last step failed, in Spanish.
    const QString& errorString() const { return error_; }

private:
    bool fallar(int numero);

    QString destino_;
    QByteArray reemplazado_;  // the destination, or the end of its chain of links
    QByteArray parcial_;
    int fd_ = -1;
    int cierreFallido_ = 0;  // the error number of a close that failed
    bool confirmado_ = false;
    QString error_;
};
