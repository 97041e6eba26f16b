/*
 * Holds the settings libcurl transfers share: a global initialisation done once for all threads,
 * certificate checks for a handle, and the form a host takes in a URL.
 */
#include "net/CurlSetup.h"

#include <QByteArray>
#include <curl/curl.h>
#include <mutex>

namespace CurlSetup {

void ensureInitialised() {
    static std::once_flag once;
    // A second thread arriving here waits until the first has finished, so none goes on with
    // libcurl half initialised.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void verifyPeers(CURL* c) {
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to carry the server's name; the option above only checks that its
    // chain leads to a known authority. The L matters: a variadic call does not convert an int to
    // the long libcurl reads.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl keeps its own copy of the path.
    const QByteArray caFile = qgetenv("BUZON_CA_FILE");
    // Unset and empty count the same: libcurl then keeps its default CA list.
    if (!caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
}

QString hostForUrl(const QString& host) {
    // "::1" becomes "[::1]", while "[::1]" and "mail" stay as they are. The host must come without
    // a port, since any colon is taken as a sign of IPv6.
    return (host.contains(u':') && !host.startsWith(u'[')) ? QStringLiteral("[%1]").arg(host) : host;
}

}  // namespace CurlSetup
