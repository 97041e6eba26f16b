#pragma once
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>

#include "mailout/OutgoingMessage.h"

class DataAccess;

// What every window that sends keeps of a message it sent, so that the history shows and
// resends each sent row whole: a key of its own (UIDL), the body as it went out, and the
// pictures that went with it, byte for byte, in the sent row's own folder under the
// attachments root (as received mail keeps its files). The composer's reply record and the
// composition window's record both write their rows through here.
namespace RegistroEnviado {

// The attachment folder of a message: the root with a trailing "/", the UIDL and "/" (the root
// itself for an empty UIDL). "" when the UIDL could leave the root (a "/", "\" or a "..").
QString carpetaMensaje(const QString& dirAdjuntos, const QString& uidl);

// Whether a row of V_MA_EMAILMOV holds the key `uidl`.
bool existeUidl(DataAccess& db, const QString& uidl);

// The stem of a key: `raiz` followed by the year of `fecha` and the minute and second of `reloj`.
QString baseUidl(const QString& raiz, const QDateTime& fecha, const QTime& reloj);

// A key no row of V_MA_EMAILMOV holds: `raiz` followed by the year of `fecha` and the minute and
// second of `reloj`, in plain digits; "-2", "-3"... when that one is taken.
QString nuevoUidl(DataAccess& db, const QString& raiz, const QDateTime& fecha, const QTime& reloj);

// A file name for a picture in a row's folder: letters, digits, ".", "_" and "-" only, at most
// 255 bytes (what every file system here allows), and distinct, ignoring case, from the names in
// `usados` (lower case), to which it is added. A name already given, or one too long, is cut
// before its extension and told apart by "-2", "-3"...
QString nombreArchivo(const QString& nombre, QSet<QString>& usados);

// The pictures of one sent row, written beside it. What was written is removed again unless the
// row was stored (conservar()): a row that failed leaves no folder that no row names.
class ImagenesGuardadas {
public:
    ImagenesGuardadas() = default;
    ImagenesGuardadas(const ImagenesGuardadas&) = delete;
    ImagenesGuardadas& operator=(const ImagenesGuardadas&) = delete;
    ~ImagenesGuardadas();

    // `html` (its pictures named "cid:" + their Content-IDs) naming each picture of `imagenes`
    // as a file of the folder of `uidl` under `dirAdjuntos`, written there byte for byte. Without
    // a root the pictures stay inside the body, as data: addresses. A picture that cannot be
    // read or written raises a BuzonError, and what was written is removed.
    QString guardar(const QString& html, const QList<InlineImage>& imagenes, const QString& dirAdjuntos,
                    const QString& uidl);
    // The row is stored: its pictures stay.
    void conservar();

private:
    void quitar();

    QStringList archivos_;
    QString carpetaCreada_;  // the row's folder, when this made it
};

}  // namespace RegistroEnviado
