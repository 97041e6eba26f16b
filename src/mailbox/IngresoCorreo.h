#pragma once
#include <QString>
#include <QStringList>

#include "errors/ErrorInfo.h"
#include "errors/StepRunner.h"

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
// Failures follow the program's error contract through the reporter of the mode: with an
// operator, the error box (Retry repeats the failing step, Ignore goes on, any other answer
// leaves the account); on the unattended mail station, a line in DUZUD.LOG and the account is
// left, since nobody is there to answer a box.
class IngresoCorreo {
public:
    enum class Avisos { Operador, SoloRegistro };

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
    void LeerOutlook(const QString& cuentaCorreo, QString& desde, QString& hasta, Avisos avisos = Avisos::Operador);

    // The name an attachment is saved under: a name longer than 50 characters is cut to its
    // first 50 and keeps its extension (what follows the last dot); a name already used by
    // another attachment of the same message gets " (2)", " (3)"... before the extension.
    // `usados` holds the names used so far, in lower case, and receives the new one.
    static QString nombreAdjunto(const QString& nombre, QStringList& usados);

    // The reporter of the error contract for a mode: the operator's box, or, unattended, the
    // log line and the answer Abort.
    static ErrorReporterFn reportador(Avisos avisos);

private:
    void leer(const QString& cuenta, QString& desde, QString& hasta, Avisos avisos);
    void cancelado();
    void guardarAdjuntos(const MailItem& item) const;
    void insertar(const MailItem& item, const QString& cuenta, Avisos avisos) const;

    ProgresoCorreo& progreso_;
    QString dirAdjuntos_;
};
