#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

#include "dialogs/StepRunner.h"
#include "errors/ErrorInfo.h"
#include "mailin/MailAttachment.h"

class DataAccess;
class ImapInboxReader;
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
// account). The unattended mail station runs the intake inside an UnattendedWork scope of its
// thread, in which the dialog layer logs each report in DUZUD.LOG and answers it Abort, since
// nobody is there to answer. Whatever kept the intake from storing all that was new is also kept
// in resultado(), which the station tells on its status line.
//
// The intake never lets other events run inside itself: the mailbox runs it off the window's
// thread (TrabajoIngreso), so what the user does meanwhile (a send, its boxes, closing the
// window) runs beside it, never nested in it. Called directly it runs to its end on the caller's
// thread.
//
// Every message of the period is stored once, whatever headers it lacks (its date is the
// server's); one the parser cannot read, or whose parts yield no text and no file, is stored as
// the text that came, under a line that says so, and logged. One the server lists but does not
// return waits there (logged the first time) while the others are stored. A message whose attachments could not all be
// written (a full disk, a folder it may not write) is not stored: it stays on the server and the next intake reads it
// again. Attachments go into folders only this user can read when the attachments root is this user's own, local
// folder.
//
// While another workstation is writing to the database the batch waits for it in short tries,
// up to the connection's time-out; "Cancelar" stops the wait between tries. A batch not stored in
// that time waits on the server for the next intake. Every wait for the mail server (connecting,
// logging in, listing, fetching) looks at "Cancelar" and at a close at least every second, so a
// server that hangs or answers a byte at a time holds neither; a fetch stopped halfway leaves its
// whole batch on the server, and a stop is no failure to report.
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
    // The body stored for a message the parser cannot read: a line that says so, then its text.
    static QString TextoIlegible(const QString& texto);
    // The failure of an account whose incoming-mail settings are missing (number 440).
    static ErrorInfo SinCorreoEntrante(const QString& cuenta);

    // How the last LeerOutlook went. A cancel is no failure: what was not read waits on the
    // server for the next intake, as the operator asked.
    struct Resultado {
        bool completo = true;  // nothing failed: every new message of the period was stored
        QString motivo;        // the first failure, as the log tells it ("" when complete)
    };
    const Resultado& resultado() const { return resultado_; }

    // Called after each batch is committed, with the identifiers (UIDL) it stored: from then on
    // they are safe whatever happens to the program.
    void setAlGuardar(std::function<void(const QStringList& uidls)> aviso) { alGuardar_ = std::move(aviso); }

    // What the intake reads of the session: the user, the server's day and the configured
    // period. Read through the session's connection, so on the thread that owns it.
    struct DatosSesion {
        QString usuario;
        QDate hoy;
        QString periodo;
        static DatosSesion actual();
    };
    // Taken in place of the session's values (an intake off the session's thread).
    void setSesion(const DatosSesion& sesion) { sesion_ = sesion; }
    // The connection the messages are stored through; the session's main one unless set. An
    // intake off the window's thread has a connection of its own.
    void setConexion(DataAccess& db) { db_ = &db; }
    // Where the intake's boxes and error reports are shown: `mostrar` runs the box and gives its
    // answer. Unset, they go to the dialog layer on the intake's own thread.
    using Cuadros = std::function<int(const std::function<int()>& mostrar)>;
    void setCuadros(Cuadros cuadros) { cuadros_ = std::move(cuadros); }

    // At most this many messages, and about this many bytes, are fetched and stored together.
    static constexpr int MensajesPorTanda = 100;
    static constexpr qint64 BytesPorTanda = 8 * 1024 * 1024;

private:
    struct Fila {
        QString uidl;
        QString asunto;
        QVariantList valores;
    };

    using Rechazos = QList<QPair<Fila, QString>>;

    void leer(const QString& cuenta, QString& desde, QString& hasta);
    // What a batch reads with: the account's open inbox and the intake's error contract.
    struct Tanda {
        ImapInboxReader& lector;
        const StepRunner& pasos;
        QString cuenta;
        MailAttachment::Access acceso;
        int procesados = 0;  // messages of the account gone through, for the progress bar
    };
    // How a batch left the account: on to the next batch, left (a step the operator or the
    // station did not retry), or cancelled.
    enum class FinTanda { Seguir, Dejada, Cancelada };
    // Fetches the batch's new messages, saves their attachments and stores their rows.
    FinTanda leerTanda(const QList<MailItem>& items, Tanda& t);
    // Messages the server listed but did not return: each logged once while the program runs.
    void noDevueltos(const QList<MailItem>& items, const QString& cuenta);
    void cancelado();
    // Keeps the first failure of this intake for resultado().
    void anotarFalla(const QString& motivo);
    // Saves the message's attachments (forced to the disk with its batch) under the names
    // NombresAdjuntos gives them; the folder they went to, "" when it had none, and in
    // `guardados` the names of the files written, in the attachments' order. When one could not
    // be written, `falla` says why and what was written of the message is removed again.
    QString guardarAdjuntos(const MailItem& item, MailAttachment::Access acceso, QStringList& guardados,
                            QString& falla) const;
    // The message's row; its HTML names each inline picture by the file `guardados` says it is.
    Fila fila(const MailItem& item, const QString& cuenta, const QStringList& guardados) const;
    // Stores a batch in one transaction; the rows the database refused come back with its text.
    // False when the operator cancelled while it waited for another workstation's write.
    bool grabar(const QList<Fila>& filas, Rechazos& rechazadas);

    DataAccess& db() const;
    // A report of the error contract, and a plain box, through the boxes' place (setCuadros).
    int informar(const ErrorInfo& e, int botones, const QString& rutina = QString()) const;
    int aviso(const QString& texto, int estilo, const QString& titulo = QString()) const;

    ProgresoCorreo& progreso_;
    QString dirAdjuntos_;
    DataAccess* db_ = nullptr;
    std::optional<DatosSesion> sesion_;
    QString usuario_;  // the user written with each row of this intake
    Cuadros cuadros_;
    std::function<void(const QStringList&)> alGuardar_;
    Resultado resultado_;
};
