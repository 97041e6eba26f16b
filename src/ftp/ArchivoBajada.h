#pragma once

#include <QString>
#include <QTemporaryFile>

// The local file of a download. The bytes go to a hidden file beside the destination, which
// takes the destination's place only when the transfer is whole: a failed or cancelled
// download leaves an existing file as it was, and never a longer file's tail.
//
// It is not forced to the disk before taking its place (QSaveFile would): the server keeps
// the file, so what a power cut could lose is downloaded again, and the forced write was the
// largest part of a download's cost beyond the transfer itself.
class ArchivoBajada {
public:
    explicit ArchivoBajada(QString destino);

    bool abrir();
    bool escribir(const char* datos, qint64 n);
    // Puts the file in the destination's place, with the permissions the destination had, or
    // those of a new file when there was none. Until then the destructor removes it.
    bool confirmar();

    const QString& destino() const { return destino_; }
    QString errorString() const { return error_.isEmpty() ? parcial_.errorString() : error_; }

private:
    QString destino_;
    QString reemplazado_;  // the destination, or the file it links to
    QTemporaryFile parcial_;
    QString error_;
};
