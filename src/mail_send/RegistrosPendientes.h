#pragma once
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>

#include "dataaccess/KeptWrites.h"
#include "mailout/OutgoingMessage.h"

struct DatosEnvio;

// A write kept as data (dataaccess/KeptWrites.h): its kind and everything it needs, made when it
// is kept, off the window's thread, from the copies the function holds.
struct RegistroGuardable {
    QString tipo;
    std::function<QJsonObject()> datos;
};

// The mail send's kinds of kept writes: what a send records once the server took the message
// (the sent row, the answered mark) and the database could not take then. The data of each is the
// send's own, fixed when it is kept: who sent it (the session's user at the send), when (the send's
// time), to whom, and the sent row's key (UIDL), chosen then and carried by the row it writes, so
// that a row already written is never written again. It names no folder: the pictures go where
// the attachments root of the settings says at the time of writing (raizAdjuntos), into the row's
// own folder under it.
namespace RegistrosPendientes {

inline const QString kTipoEnvio = QStringLiteral("envio");
inline const QString kTipoContestado = QStringLiteral("contestado");

// Registers the kinds with the keeper; again does nothing.
void registrar();
// Where the settings put the pictures of sent rows (the mailbox knows it); "" keeps them in the
// row's body.
void ponerRaizAdjuntos(std::function<QString()> raiz);
QString raizAdjuntos();

// The kept forms. `datos` carries its user, time and key (usuario, fechaHora, uidl).
RegistroGuardable registroDelEnvio(const DatosEnvio& datos, bool hayError, const QString& textoError);
RegistroGuardable marcaDeContestado(const QString& usuario, const QString& uidl, const QString& para,
                                    const QString& asunto);
// A sent row's key chosen when its record is kept: the key a row written now would get (the
// answered UIDL or "E" and the date, then the year, minute and second) and a mark of its own, so
// that no row written meanwhile takes it.
QString uidlGuardado(const QString& uidlContestado, const QDateTime& fecha);

// Pictures by their bytes (a file read now: the page it came from goes with the send), and back;
// why a kept list of pictures cannot be written ("" when it can): a name that is no plain file
// name, a field missing.
QJsonArray imagenesAJson(const QList<InlineImage>& imagenes);
QList<InlineImage> imagenesDeJson(const QJsonArray& imagenes);
QString comprobarImagenes(const QJsonValue& imagenes);
// Why a kept row's key, or its time, cannot be written ("" when it can): a key that is no plain
// folder name, a time that is none; and a kept record that names a folder of its own.
QString comprobarClave(const QString& clave);
QString comprobarFecha(const QString& fecha);
QString sinCarpeta(const QJsonObject& datos);
// What the user is told a kept write of a send is: "el mensaje enviado a X («asunto»)".
QString describir(const QString& para, const QString& asunto);

// Keeps a write of the send `envio` for the main connection's database: `hecho` hears whether
// it is in its file, once that is written off the window's thread (KeptWrites::keep). The second
// form returns once it is.
void guardar(const RegistroGuardable& registro, const QString& envio,
             std::function<void(const KeptWrites::Kept&)> hecho);
KeptWrites::Kept guardar(const RegistroGuardable& registro, const QString& envio);
// Reads what earlier runs left for the main connection's database, and writes it in turn.
void recuperar();

}  // namespace RegistrosPendientes
