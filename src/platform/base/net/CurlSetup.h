#pragma once

#include <QString>

typedef void CURL;

// What every libcurl transfer of the program shares: one global initialisation, and TLS
// certificates always verified, against the system's CA list or the file named by
// BUZON_CA_FILE (a company's own CA).
namespace CurlSetup {
void ensureInitialised();
void verifyPeers(CURL* handle);
// A server's name as a URL holds it: an IPv6 address in brackets.
QString hostForUrl(const QString& host);
}  // namespace CurlSetup
