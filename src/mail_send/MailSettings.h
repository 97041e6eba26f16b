#pragma once
#include <QString>
#include <QStringList>

// The mail settings of the company (the sending account and the defaults of new mail), of the
// current user (signature, automatic work-order mail, days of work orders) and of this
// workstation (mail station, intake period), as the configuration store keeps them, all in
// group "DATOS". The mail settings window shows and writes them through here.
namespace MailSettings {

// Keys of the account boxes, in the order of the window's boxes.
const QStringList& accountKeys();
inline const QString kPasswordKey = QStringLiteral("eMail_Password");

// The SMTP server presets and the port each suggests ("Gmail" 465, the others 25).
const QStringList& serverPresets();
QString portForPreset(const QString& preset);
// The periods the mail station's intake understands.
const QStringList& intakePeriods();

// Attachment formats by option: 0 "RTF", 1 "HTML", 2 "XLS", 3 "PDF", 4 none ("").
int attachmentOption(const QString& stored);
QString attachmentTag(int option);

// The per-user and per-workstation keys (user: the application user; workstation: the
// computer's name, trimmed). The signature key joins the user name as it is; the others
// trimmed.
QString signatureKey();
QString autoMailKey();
QString daysKey();
QString mailStationKey();
QString intakeKey();

struct Values {
    QStringList account;      // the seven account boxes, the password in plain; " " for a missing key
    // The stored password is encoded with a key this workstation does not have (or was
    // damaged): it shows empty, and an empty box then keeps the stored one.
    bool passwordUnreadable = false;
    QString preset;           // one of serverPresets(), or "" when the stored one is none of them
    QString otherServer;      // read only when the preset is "Otro"
    QString port;             // trimmed
    int attachment = 4;
    bool ssl = false;
    bool outlook = false;
    QString signature;        // the stored auxiliary text (plain text or RTF)
    QString attachmentsFolder;
    bool mailStation = false;
    QString intakePeriod;
    QString days;
    bool autoMailSet = false;  // the automatic-mail key has a value: its check and text are shown
    bool autoMail = false;
    QString autoMailText;      // the stored auxiliary text (RTF)
};

// What the window shows when it opens. The password is read in either stored form (encoded,
// or plain as older versions and the Windows program wrote it).
Values Leer();

// What "Aceptar" writes, settled before anything is written: the questions and the file system
// come first, so that the write itself (one transaction, in the window's write turn) asks
// nothing and shows nothing while it holds the database's write lock.
struct Grabacion {
    Values values;              // a blank days box becomes "30"
    QString storedPassword;     // encoded; "" for an empty password
    bool writePassword = true;  // false: an unreadable stored password is left as it was
    bool writeFolder = false;   // the attachments folder key is written
    bool stayOnFolder = false;  // the window stays open on the folder box
};

// Settles what is written. The password is encoded first: when it cannot be, a BuzonError is
// raised and nothing is written (a password is never stored in plain); an empty password stays
// empty, except that an unreadable stored one is left as it was. An empty folder leaves the
// folder key as it was; a missing folder is made now (a failure, told by CrearRutaCompleta,
// keeps the window on it); a text that names no possible folder asks whether to set it again
// (Yes keeps the window on it). In neither case is the folder key written.
Grabacion PrepararGrabacion(Values values);

// Writes every setting of the window (account, server, port, attachment format, the two switches,
// the user's and the workstation's settings, the folder when settled so) inside the caller's
// transaction: all or nothing. Shows nothing: a failure is raised for the caller to tell.
void Grabar(const Grabacion& grabacion);

}  // namespace MailSettings
