#pragma once
#include <QString>

// The account a message is sent with.
//
// Transport security follows one rule:
//  - port 465, or `implicitTls`: TLS from the first byte (smtps);
//  - otherwise STARTTLS whenever the server offers it; it is required (the send fails without
//    it) when `ssl` is on, or when a password is to be sent and `allowPlainAuth` is off.
// Certificates are always verified: against the system's CA list, or against the file named by
// the environment variable BUZON_CA_FILE when it is set.
struct SmtpAccount {
    QString host;
    int port = 0;              // 0: not given (a send then fails for missing data)
    bool ssl = false;          // the account's SSL switch: TLS is required
    bool implicitTls = false;  // TLS from the start on a port other than 465
    QString user;              // SMTP login; also the sender address
    QString password;
    QString displayName;          // name in front of the sender address in From
    bool authenticate = true;     // the suite always logs in
    bool allowPlainAuth = false;  // let the password go over a connection without TLS
    int timeoutSeconds = 60;      // to connect, and for the server to answer each step

    // Host, port and SSL switch from a server preset ("Hotmail", "Gmail", "Otro", compared
    // ignoring case). `otherServer` is the host of "Otro"; `portText` is the port as the
    // settings hold it: when blank, a named preset gives its default port, any other preset
    // leaves no port. `sslSetting` is the company-wide SSL key: when not blank it decides the
    // SSL switch of the named presets ("SI", ignoring case, is on). Any other preset gives no
    // host and SSL off.
    void applyPreset(const QString& preset, const QString& otherServer, const QString& portText,
                     const QString& sslSetting = QString());

    // Whether the connection starts with TLS.
    bool usesImplicitTls() const { return implicitTls || port == 465; }
};
