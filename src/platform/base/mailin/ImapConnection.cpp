#include "mailin/ImapConnection.h"

#include <curl/curl.h>
#include <poll.h>
#include <sys/socket.h>
#include <QDeadlineTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

#include "net/CertificateProblem.h"
#include "net/CurlSetup.h"

namespace {

constexpr qsizetype kMaxResponse = 512LL * 1024 * 1024;  // no single answer of ours comes near this
// Room kept after a literal for the rest of its line (the FETCH response's closing parenthesis).
constexpr qsizetype kAfterLiteral = 64;
// How long one wait on the socket lasts before the stop request is looked at again.
constexpr int kStopCheckMs = 250;

CURL* handle(void* p) { return static_cast<CURL*>(p); }

// libcurl calls it about once a second while it connects, negotiates TLS and logs in, even when
// nothing arrives: non-zero ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int askStop(void* connection, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const ImapConnection*>(connection)->stopRequested() ? 1 : 0;
}

QString connectFailureText(CURLcode code, const QString& server, int port, const QString& account, const QString& detail) {
    const QString where = QStringLiteral("%1:%2").arg(server).arg(port);
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("No se encontró el servidor de correo %1.").arg(server);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("No se pudo conectar con el servidor de correo %1.").arg(where);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("El servidor de correo %1 no respondió a tiempo.").arg(where);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("El servidor de correo %1 rechazó el usuario o la clave de la cuenta %2.").arg(where, account);
    case CURLE_PEER_FAILED_VERIFICATION:
        return CertificateProblem::text(QStringLiteral("de correo"), where, detail);
    case CURLE_SSL_CACERT_BADFILE:
        return CertificateProblem::unreadableCaFile();
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("El servidor de correo %1 no ofrece conexión segura (STARTTLS). Elija otra seguridad en la "
                              "configuración, la que el servidor use.")
            .arg(where);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("No se pudo establecer la conexión segura con el servidor de correo %1. Revise que el "
                              "puerto y la seguridad elegidos (SSL, STARTTLS o ninguna) sean los que el servidor usa. "
                              "Detalle técnico: %2")
            .arg(where, detail);
    default:
        return QStringLiteral("Error al conectar con el servidor de correo %1: %2.").arg(where, detail);
    }
}

}  // namespace

ImapConnection::ImapConnection() { CurlSetup::ensureInitialised(); }

ImapConnection::~ImapConnection() { close(); }

bool ImapConnection::isOpen() const { return curl_ != nullptr; }

void ImapConnection::close() {
    // libcurl says LOGOUT itself when the handle goes.
    if (curl_) curl_easy_cleanup(handle(curl_));
    curl_ = nullptr;
    buffer_.clear();
}

void ImapConnection::drop() {
    curl_socket_t socket = CURL_SOCKET_BAD;
    // With the socket shut, libcurl's LOGOUT fails at once instead of waiting for an answer.
    if (curl_ && curl_easy_getinfo(handle(curl_), CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
        socket != CURL_SOCKET_BAD)
        ::shutdown(socket, SHUT_RDWR);
    close();
}

QString ImapConnection::stoppedText() const {
    return QStringLiteral("Se detuvo la lectura del correo del servidor %1.").arg(server_);
}

ErrorInfo ImapConnection::failure(const QString& text) {
    drop();
    QString safe = text;
    // libcurl's texts never hold the password; this only makes sure of it.
    if (password_.size() >= 4) safe.replace(password_, QStringLiteral("***"));
    return ErrorInfo{ErrorNumber, safe, QStringLiteral("Correo entrante")};
}

ErrorInfo ImapConnection::open(const ImapAccountSettings& s) {
    close();
    server_ = s.server.trimmed();
    password_ = s.password;
    if (server_.isEmpty())
        return failure(QStringLiteral("La cuenta %1 no tiene configurado el servidor de correo entrante.").arg(s.account));
    if (stopRequested()) return failure(stoppedText());

    CURL* c = curl_easy_init();
    if (!c) return failure(QStringLiteral("No se pudo preparar la conexión con el servidor de correo."));
    curl_ = c;

    const bool implicitTls = s.security == ImapAccountSettings::Security::Ssl;
    const QByteArray url =
        QStringLiteral("%1://%2:%3/")
            .arg(implicitTls ? QStringLiteral("imaps") : QStringLiteral("imap"), CurlSetup::hostForUrl(server_))
            .arg(s.port)
            .toUtf8();
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "imap,imaps");
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);  // connect, TLS and login; the commands are ours
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, s.security == ImapAccountSettings::Security::None ? CURLUSESSL_NONE : CURLUSESSL_ALL);
    CurlSetup::verifyPeers(c);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds_));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(2 * timeoutSeconds_));
    // Each answer of the login, and the goodbye when the handle goes, wait no longer than our
    // own reads (libcurl's default is two minutes).
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeoutSeconds_));
    // Low-speed limits would not do: a server that sends a byte now and then meets them.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &askStop);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (rc == CURLE_ABORTED_BY_CALLBACK) return failure(stoppedText());
    if (rc != CURLE_OK) {
        const QString detail = errorText[0] ? QString::fromUtf8(errorText).trimmed() : QString::fromUtf8(curl_easy_strerror(rc));
        return failure(connectFailureText(rc, server_, s.port, s.account, detail));
    }
    nextTag_ = 1;
    return {};
}

ImapConnection::Wait ImapConnection::waitSocket(bool forWrite) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(handle(curl_), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD)
        return Wait::TimedOut;
    pollfd p{socket, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    const QDeadlineTimer deadline(std::chrono::seconds(std::max(timeoutSeconds_, 0)));
    for (;;) {
        if (stopRequested()) return Wait::Stopped;
        const qint64 left = deadline.remainingTime();
        if (left == 0) return Wait::TimedOut;
        const int r = ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, kStopCheckMs)));
        if (r > 0) return Wait::Ready;
        if (r < 0 && errno != EINTR) return Wait::TimedOut;
    }
}

QString ImapConnection::waitProblem(Wait w) const {
    return w == Wait::Stopped ? stoppedText()
                              : QStringLiteral("El servidor de correo %1 no respondió a tiempo.").arg(server_);
}

bool ImapConnection::sendAll(const QByteArray& bytes, QString& problem) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        size_t sent = 0;
        const CURLcode rc = curl_easy_send(handle(curl_), bytes.constData() + done, bytes.size() - done, &sent);
        if (rc == CURLE_OK) {
            done += static_cast<qsizetype>(sent);
        } else if (rc == CURLE_AGAIN) {
            if (const Wait w = waitSocket(true); w != Wait::Ready) {
                problem = waitProblem(w);
                return false;
            }
        } else {
            problem = QStringLiteral("Se perdió la conexión con el servidor de correo %1 (%2).")
                          .arg(server_, QString::fromUtf8(curl_easy_strerror(rc)));
            return false;
        }
    }
    return true;
}

bool ImapConnection::receiveMore(QString& problem, QByteArray& into, qsizetype most) {
    char chunk[64 * 1024];
    const size_t room = static_cast<size_t>(std::min<qsizetype>(most, static_cast<qsizetype>(sizeof chunk)));
    for (;;) {
        // Also while the data flows: a large answer takes as long as the server makes it last.
        if (stopRequested()) {
            problem = stoppedText();
            return false;
        }
        size_t got = 0;
        const CURLcode rc = curl_easy_recv(handle(curl_), chunk, room, &got);
        if (rc == CURLE_OK) {
            if (got == 0) {
                problem = QStringLiteral("El servidor de correo %1 cerró la conexión.").arg(server_);
                return false;
            }
            into.append(chunk, static_cast<qsizetype>(got));
            return true;
        }
        if (rc != CURLE_AGAIN) {
            problem = QStringLiteral("Se perdió la conexión con el servidor de correo %1 (%2).")
                          .arg(server_, QString::fromUtf8(curl_easy_strerror(rc)));
            return false;
        }
        if (const Wait w = waitSocket(false); w != Wait::Ready) {
            problem = waitProblem(w);
            return false;
        }
    }
}

// One response: a line, and when it ends in a literal's announcement "{n}", the n bytes and
// the rest of the line after them, as often as it takes.
bool ImapConnection::readResponse(QByteArray& response, QString& problem) {
    response.clear();
    qsizetype scanned = 0;
    for (;;) {
        qsizetype eol;
        while ((eol = buffer_.indexOf('\n', scanned)) < 0) {
            scanned = buffer_.size();
            if (buffer_.size() > kMaxResponse || !receiveMore(problem, buffer_, kMaxResponse)) {
                if (problem.isEmpty()) problem = QStringLiteral("Respuesta demasiado larga del servidor de correo %1.").arg(server_);
                return false;
            }
        }
        const QByteArray line = buffer_.left(eol + 1);
        buffer_.remove(0, eol + 1);
        scanned = 0;
        response += line;

        const QByteArray bare = line.trimmed();
        const qsizetype open = bare.endsWith('}') ? bare.lastIndexOf('{') : -1;
        if (open < 0) return true;
        QByteArray count = bare.mid(open + 1, bare.size() - open - 2);
        if (count.endsWith('+')) count.chop(1);
        bool ok = false;
        const qlonglong n = count.toLongLong(&ok);
        if (!ok || n < 0) return true;  // braces in a text, not a literal
        if (response.size() + n > kMaxResponse) {
            problem = QStringLiteral("Respuesta demasiado larga del servidor de correo %1.").arg(server_);
            return false;
        }
        // The literal (a whole message) goes straight into the response, which takes its size
        // once: a message of tens of megabytes is held once while it arrives, never copied from
        // a buffer of its own (the intake declares what it holds by the sizes that came).
        response.reserve(response.size() + n + kAfterLiteral);
        const qsizetype buffered = std::min<qsizetype>(buffer_.size(), n);
        response.append(buffer_.constData(), buffered);
        buffer_.remove(0, buffered);
        for (qsizetype left = n - buffered; left > 0;) {
            const qsizetype before = response.size();
            if (!receiveMore(problem, response, left)) return false;
            left -= response.size() - before;
        }
    }
}

ErrorInfo ImapConnection::run(const QByteArray& command, QList<QByteArray>* untagged) {
    if (!curl_) return failure(QStringLiteral("No hay conexión con el servidor de correo %1.").arg(server_));
    const QByteArray tag = "b" + QByteArray::number(nextTag_++);
    QString problem;
    if (!sendAll(tag + ' ' + command + "\r\n", problem)) return failure(problem);

    QByteArray response;
    for (;;) {
        if (!readResponse(response, problem)) return failure(problem);
        if (response.startsWith(tag + ' ')) break;
        if (response.startsWith("* BYE"))
            return failure(QStringLiteral("El servidor de correo %1 cerró la conexión: %2")
                               .arg(server_, QString::fromUtf8(response.mid(6).trimmed())));
        if (response.startsWith("* ")) {
            if (untagged) untagged->append(response);
        } else if (response.startsWith('+')) {
            return failure(QStringLiteral("Respuesta inesperada del servidor de correo %1.").arg(server_));
        }
    }
    const QByteArray status = response.mid(tag.size() + 1).trimmed();
    if (status.left(3).compare("OK ", Qt::CaseInsensitive) == 0 || status.compare("OK", Qt::CaseInsensitive) == 0)
        return {};
    // The connection is still good after a refused command.
    return ErrorInfo{ErrorNumber,
                     QStringLiteral("El servidor de correo %1 respondió con un error: %2").arg(server_, QString::fromUtf8(status)),
                     QStringLiteral("Correo entrante")};
}
