#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "errors/ErrorInfo.h"
#include "errors/StepRunner.h"

class ImapInboxReader;
class MailAttachment;
class MailItem;
class ProgresoCorreo;

// Copies the new messages of one company account's inbox into the message store
// V_MA_EMAILMOV (Tipo "R") and saves their attachments in a folder per message, named by the
// message's identifier, under the attachments root. A message is new when no row of any
// account has its identifier as UIDL, so a second read of the same inbox stores nothing.
//
//   IngresoCorreo ingreso(progreso);
//   ingreso.setDirAdjuntos(dirAdjuntos);
//   QString desde, hasta;
//   ingreso.LeerOutlook(cuenta, desde, hasta);
//
// The messages go in batches: one request to the server fetches a batch, and one short
// transaction stores it, so a message is either stored whole with its batch or offered again
// on the next run (a program that dies in between loses nothing it reported stored, and stores
// nothing twice).
//
// Failures follow the program's error contract through the error reporter: with an operator,
// the error box (Retry repeats the failing step, Ignore goes on, any other answer leaves the
// account). The unattended mail station opens an UnattendedWork scope, in which the dialog
// layer logs each report in DUZUD.LOG and answers it Abort, since nobody is there to answer.
class IngresoCorreo {
public:
    explicit IngresoCorreo(ProgresoCorreo& progreso) : progreso_(progreso) {}

    // The attachments root (the window's DirAdjuntos). Without one no mail is read: the
    // attachments would have nowhere to go, and the mail waits on the server meanwhile.
    void setDirAdjuntos(const QString& carpeta) { dirAdjuntos_ = carpeta; }
    QString dirAdjuntos() const { return dirAdjuntos_; }

    // Reads the account's inbox ("Bandeja de entrada") for the configured period and stores
    // what is new. `desde` and `hasta` come back as the period read (dd/mm/yyyy); the caller's
    // values are used only when the configured period is not one the program knows, and today
    // when those are no dates either. The account written with each row is `cuentaCorreo`,
    // trimmed. Never throws.
    void LeerOutlook(const QString& cuentaCorreo, QString& desde, QString& hasta);

    // Called after each batch is committed, with the identifiers (UIDL) it stored: from then on
    // they are safe whatever happens to the program.
    void setAlGuardar(std::function<void(const QStringList& uidls)> aviso) { alGuardar_ = std::move(aviso); }

    // The name an attachment is saved under: a name longer than 50 characters is cut to its
    // first 50 and keeps its extension (what follows the last dot); a name already used by
    // another attachment of the same message gets " (2)", " (3)"... before the extension.
    // `usados` holds the names used so far, in lower case, and receives the new one.
    static QString nombreAdjunto(const QString& nombre, QStringList& usados);
    // The names a message's attachments are saved under, in their order.
    static QStringList nombresAdjuntos(const QList<MailAttachment>& adjuntos);

    // At most this many messages, and about this many bytes, are fetched and stored together.
    static constexpr int MensajesPorTanda = 100;
    static constexpr qint64 BytesPorTanda = 8 * 1024 * 1024;

private:
    struct Fila {
        QString uidl;
        QString asunto;
        QVariantList valores;
    };

    void leer(const QString& cuenta, QString& desde, QString& hasta);
    void cancelado();
    // Saves the message's attachments (forced to the disk with its batch); the folder they went
    // to, "" when it had none.
    QString guardarAdjuntos(const MailItem& item) const;
    Fila fila(const MailItem& item, const QString& cuenta) const;
    // Stores a batch in one transaction; the rows the database refused come back with its text.
    QList<QPair<Fila, QString>> grabar(const QList<Fila>& filas) const;

    ProgresoCorreo& progreso_;
    QString dirAdjuntos_;
    std::function<void(const QStringList&)> alGuardar_;
};
