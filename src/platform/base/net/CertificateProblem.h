#pragma once
#include <QString>

// A server certificate that could not be verified, told in Spanish: libcurl (OpenSSL) gives its
// reason in English ("SSL certificate problem: self-signed certificate"), which says nothing to
// an office user. The text says what is wrong with the certificate and what can be done, the
// company's own certificate authority (BUZON_CA_FILE) included.
namespace CertificateProblem {
// What failed and what to do, for a server `where` ("host:port") whose certificate was refused
// with libcurl's `detail`. `servidor` names the kind of server ("de correo", "SMTP").
QString text(const QString& servidor, const QString& where, const QString& detail);
// The CA file named by BUZON_CA_FILE could not be read.
QString unreadableCaFile();
}  // namespace CertificateProblem
