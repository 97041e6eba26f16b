#pragma once
#include <QString>

#include "errors/ErrorInfo.h"

// How the inbox reader reaches one company account. Each account has a section of its own in
// the settings file QX000PR.INI of the data folder, named "IMAP|" followed by the account
// (the name the mailbox knows the account by, usually its address):
//
//   [IMAP|ventas@empresa.com.ar]
//   Servidor=imap.empresa.com.ar
//   Puerto=993
//   Seguridad=SSL          ; SSL (TLS from the start), STARTTLS, or NINGUNA (plain)
//   Usuario=ventas@empresa.com.ar
//   Clave=enc1:...         ; written with EncodeText
//
// Only the word NINGUNA gives a plain connection: a missing or unknown Seguridad means SSL, so
// a typing mistake can never send the password in the clear. A missing or invalid Puerto means
// 993 with SSL and 143 otherwise.
struct ImapAccountSettings {
    enum class Security { Ssl, StartTls, None };

    QString account;
    QString server;
    int port = 993;
    Security security = Security::Ssl;
    QString user;
    QString password;  // plain, in memory only
    // A stored password this workstation cannot decode (its key file is another one): load()
    // sets it, and save() then leaves the stored password alone unless a new one is given.
    bool passwordUnreadable = false;

    bool isConfigured() const { return !server.trimmed().isEmpty(); }

    static QString sectionName(const QString& account);
    static int defaultPort(Security security);
    static QString securityText(Security security);
    static Security securityFromText(const QString& text);

    // Reads the account's section; an account without one comes back with an empty server.
    static ImapAccountSettings load(const QString& account);
    // Writes the section (the password encrypted). Number 0 when it was written.
    ErrorInfo save() const;
};
