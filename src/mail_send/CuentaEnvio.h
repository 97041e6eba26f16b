#pragma once
#include <QString>

#include "mailout/SmtpAccount.h"

// The account the composition window sends with, as the settings give it.
struct CuentaEnvio {
    QString servidor;      // server preset: "Hotmail", "Gmail", "Otro" or anything else
    QString usuario;       // SMTP login, and the address the message comes from
    QString password;      // in plain, as used for the login
    QString nombre;        // display name in front of the address
    QString otroServidor;  // the SMTP host of the preset "Otro"
    QString puerto;        // blank: the preset's default
    QString de = {};       // the sending address of the company's settings ("eMail_De", the "De")

    // The settings read here besides the account itself, all in group "DATOS".
    // The sending account of last resort, used when neither the user's row nor the company's
    // keys name a user (the product's own mailbox where one is set up; nothing by default).
    static inline const QString kClaveUsuarioAutomatico = QStringLiteral("eMail_Automatico_Usuario");
    static inline const QString kClavePasswordAutomatico = QStringLiteral("eMail_Automatico_Password");
    static inline const QString kClaveServidorAutomatico = QStringLiteral("eMail_Automatico_Servidor");
    // "SI" lets the password go over a connection that the server did not secure.
    static inline const QString kClaveSinCifrar = QStringLiteral("eMail_ClaveSinCifrar");

    // Resolves the account of the application user, from the first source that has it:
    //  1. the user's row of TA_USUARIOS (by name); a row with the preset "Otro", "Gmail" or
    //     "Hotmail" sets the port to that preset's default;
    //  2. each value still blank from the company keys "email_server", "email_usuario",
    //     "email_password", "email_nombre", "eMail_OtroServer", "email_puerto";
    //  3. when the user is still blank, the automatic account of the settings above, with the
    //     preset "Otro", port "25" and, when the name is blank, "Envio Automatico".
    // Passwords are read in either stored form (encoded or plain). When no source has a user
    // the account has none, and a send with it fails for missing data. Errors reading the
    // user's row raise a BuzonError; the keys report their own.
    static CuentaEnvio Cargar(const QString& usuarioLogeado);

    // The address messages of this account come from: the login when it is an address, else
    // the settings' "De" (a login such as "ventas" is no sender); the login when there is no "De".
    QString remitente() const;
    // Whether this account decides who its messages come from: it does whenever it has a login,
    // since the server checks the envelope against that login (see SmtpSender).
    bool decideRemitente() const { return !usuario.trimmed().isEmpty(); }
    // The one rule for the sender of every send, from every window and the unattended sends:
    // the account's address (remitente()) when the account decides, else the sender box's text
    // `caja`, trimmed. The From header, the envelope, the sent row's "De" and the "De" box all
    // show this address, so the record never names another than the one the mail went from.
    QString remitenteDelEnvio(const QString& caja) const { return decideRemitente() ? remitente() : caja.trimmed(); }
    // The account a send of this account is recorded under (CuentaEmail of the message table):
    // the name the mailbox, its "Cuenta" filter and the incoming-mail settings know the
    // company's mailbox by, which is the address its messages come from. A login that is no
    // address names no mailbox: a send recorded under it is found under no account, and the
    // mail station, which reads the accounts the table knows, would look for its inbox in vain.
    QString cuentaDelRegistro() const { return remitente(); }

    // The account the rows stored under `guardada` belong to. Earlier versions recorded sends
    // under the SMTP login: a stored name that is the login of a sending account (the company's
    // keys, a user's row, the automatic account), is no address and has no incoming-mail
    // settings of its own stands for the account its sends are recorded under now; any other
    // name stands for itself, trimmed. Only read: the rows keep what they stored, since the
    // database is shared with the suite's other programs and other workstations' settings.
    static QString CuentaDeLaFila(const QString& guardada);

    // The SMTP account: host, port and security from the preset (see SmtpAccount), the login,
    // and whether the password may go over a plain connection (kClaveSinCifrar, read now).
    SmtpAccount smtp() const;
};
