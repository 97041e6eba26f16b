/*
 * Makes the key of a sent row and puts the row's pictures on disk. The key has to exist first,
 * since it names the folder; guardar then writes each picture there and returns the body with its
 * "cid:" names replaced by file names. The object owns what it wrote until conservar is called,
 * and its destructor or the next guardar deletes what was not kept. Failures of the disk leave as
 * a BuzonError once the files are gone.
 */
#include "mail_send/RegistroEnviado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "commontools/TextTools.h"
#include "dataaccess/AdoTypes.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Recordset.h"
#include "errors/ErrorInfo.h"
#include "mail_send/CuerpoEnvio.h"

namespace RegistroEnviado {

namespace {

constexpr qsizetype kMaxNombre = 255;  // bytes of one name: ext4, xfs, btrfs, tmpfs, NTFS
constexpr qsizetype kMaxExtension = 16;
constexpr int kAccesoImagenEnviada = 75;  // path/file access error, as the suite numbers it

// A path wins over the bytes in `data`, which count only when there is no path.
QByteArray bytesDe(const InlineImage& imagen) {
    if (imagen.path.isEmpty()) return imagen.data;
    QFile f(imagen.path);
    if (!f.open(QIODevice::ReadOnly))
        throw BuzonError(kAccesoImagenEnviada,
                         QStringLiteral("No se pudo leer la imagen enviada %1: %2").arg(imagen.path, f.errorString()));
    return f.readAll();
}

}  // namespace

QString carpetaMensaje(const QString& dirAdjuntos, const QString& uidl) {
    const QString raiz = CommonTools::WithBackslash(dirAdjuntos);
    // Callers read "" as "no folder": guardar then puts the pictures inside the body, and a key
    // check takes it as a refusal.
    if (raiz.isEmpty()) return QString();
    if (uidl.isEmpty()) return raiz;
    // The intake's identifiers are safe folder names; a stored key that is not must never
    // take the page or the attachments out of the root.
    if (uidl.contains(QLatin1Char('/')) || uidl.contains(QLatin1Char('\\')) || uidl == QLatin1String(".") ||
        uidl == QLatin1String("..") || uidl.contains(QChar(0)))
        return QString();
    return raiz + uidl + QLatin1Char('/');
}

bool existeUidl(DataAccess& db, const QString& uidl) {
    Recordset rs;
    db.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM V_MA_EMAILMOV WHERE UIDL = ?"), rs,
                     Ado::adOpenForwardOnly, Ado::adLockReadOnly, {uidl});
    // COUNT gives one row even when nothing matches, so the number decides, not Eof.
    return !rs.Eof() && rs.value(QStringLiteral("N")).toInt() > 0;
}

// The numbers are not padded: `raiz` "E5" on a 2024 date at 14:07:09 gives "E5202479". Minute 1,
// second 11 and minute 11, second 1 both end in "111", so the result alone is not unique.
QString baseUidl(const QString& raiz, const QDateTime& fecha, const QTime& reloj) {
    return raiz + QString::number(fecha.date().year()) + QString::number(reloj.minute()) +
           QString::number(reloj.second());
}

QString nuevoUidl(DataAccess& db, const QString& raiz, const QDateTime& fecha, const QTime& reloj) {
    const QString base = baseUidl(raiz, fecha, reloj);
    QString nuevo = base;
    for (int n = 2; existeUidl(db, nuevo); ++n) nuevo = base + QLatin1Char('-') + QString::number(n);
    return nuevo;
}

// "fotos/mi foto.png" becomes "mi_foto.png", and a second one "mi_foto-2.png".
QString nombreArchivo(const QString& original, QSet<QString>& usados) {
    static const QRegularExpression ajeno(QStringLiteral("[^A-Za-z0-9._-]"));
    QString nombre = QFileInfo(original).fileName();
    nombre.replace(ajeno, QStringLiteral("_"));
    // ".png" becomes "imagen.png", so no result is empty, hidden, "." or "..".
    if (nombre.isEmpty() || nombre.startsWith(QLatin1Char('.'))) nombre.prepend(QStringLiteral("imagen"));
    // Only the characters above are left, one byte each.
    const QFileInfo partes(nombre);
    // A longer suffix counts as part of the name, so the cut can shorten it and still leave room
    // for a base.
    const bool conExtension = !partes.suffix().isEmpty() && partes.suffix().size() <= kMaxExtension;
    const QString extension = conExtension ? QLatin1Char('.') + partes.suffix() : QString();
    const QString base = conExtension ? nombre.chopped(extension.size()) : nombre;
    QString unico = nombre.size() <= kMaxNombre ? nombre : base.left(kMaxNombre - extension.size()) + extension;
    for (int n = 2; usados.contains(unico.toLower()); ++n) {
        const QString marca = QLatin1Char('-') + QString::number(n);
        // The cut starts again from `base` each time, to fit the mark: with "-2" and ".png", 255 -
        // 4 - 2 leaves 249 characters.
        unico = base.left(kMaxNombre - extension.size() - marca.size()) + marca + extension;
    }
    usados.insert(unico.toLower());
    return unico;
}

ImagenesGuardadas::~ImagenesGuardadas() { quitar(); }

QString ImagenesGuardadas::guardar(const QString& html, const QList<InlineImage>& imagenes, const QString& dirAdjuntos,
                                   const QString& uidl) {
    quitar();
    if (imagenes.isEmpty()) return html;
    // Empty without a root, and also for a UIDL that cannot name a folder.
    const QString carpeta = carpetaMensaje(dirAdjuntos, uidl);
    QHash<QString, QString> fuentes;
    QSet<QString> usados;
    try {
        for (const InlineImage& imagen : imagenes) {
            const QByteArray bytes = bytesDe(imagen);
            QString fuente;
            if (carpeta.isEmpty()) {
                fuente = QStringLiteral("data:") + imagen.mimeType + QStringLiteral(";base64,") +
                         QString::fromLatin1(bytes.toBase64());
            } else {
                // A folder already there (left by an earlier try) keeps what it holds.
                if (fuentes.isEmpty() && QFileInfo(carpeta).isDir()) {
                    // Taking these names as used keeps the NewOnly open below from failing on a
                    // file already there.
                    for (const QString& presente : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System))
                        usados.insert(presente.toLower());
                }
                fuente = nombreArchivo(imagen.fileName.isEmpty() ? imagen.path : imagen.fileName, usados);
                // The folder is made after the first picture was read, so an unreadable one leaves
                // no empty folder.
                if (!QFileInfo(carpeta).isDir()) {
                    if (!QDir().mkpath(carpeta))
                        throw BuzonError(
                            kAccesoImagenEnviada,
                            QStringLiteral("No se pudo crear la carpeta del mensaje enviado %1").arg(carpeta));
                    carpetaCreada_ = carpeta;
                }
                QFile archivo(carpeta + fuente);
                const bool abierto = archivo.open(QIODevice::WriteOnly | QIODevice::NewOnly);
                // Noted before the write, so that a half-written file is removed too.
                if (abierto) archivos_ << archivo.fileName();
                // The flush brings out an error still held in the buffer, such as a full disk,
                // before the row is stored.
                if (!abierto || archivo.write(bytes) != bytes.size() || !archivo.flush())
                    throw BuzonError(kAccesoImagenEnviada,
                                     QStringLiteral("No se pudo guardar la imagen enviada en %1: %2")
                                         .arg(carpeta + fuente, archivo.errorString()));
            }
            fuentes.insert(QStringLiteral("cid:") + imagen.contentId, fuente);
        }
    } catch (...) {
        // The object may outlive the exception, so this does not wait for the destructor. The file
        // being written was closed when its block was left.
        quitar();
        throw;
    }
    return CuerpoEnvio::ReemplazarFuentes(html, fuentes);
}

// Forgetting the names is what keeps the files: quitar then finds nothing to remove.
void ImagenesGuardadas::conservar() {
    archivos_.clear();
    carpetaCreada_.clear();
}

void ImagenesGuardadas::quitar() {
    // The files go first because rmdir removes an empty folder only.
    for (const QString& archivo : std::as_const(archivos_)) QFile::remove(archivo);
    archivos_.clear();
    // Only a folder this made, and only when nothing else was put in it meanwhile.
    if (!carpetaCreada_.isEmpty()) QDir().rmdir(carpetaCreada_);
    carpetaCreada_.clear();
}

}  // namespace RegistroEnviado
