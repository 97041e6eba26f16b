/*
 * Sends one message over SMTP with libcurl and tells the outcome as a SendResult. The account and
 * the message are first checked and turned into addresses and finished bytes without touching the
 * network; only then is a curl handle set up, used for one blocking transfer and destroyed. While
 * the transfer runs, callbacks note the last refused command and how much of the message was
 * handed over, and after a failure those notes, together with libcurl's code, choose the error
 * number and the Spanish text. A Stop object, shared with whoever wants to interrupt the send,
 * guards its flag and the open socket with one mutex, so a request made at any moment is seen.
 */
#include "mailout/SmtpSender.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QSysInfo>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "mailout/MailAddress.h"
#include "mailout/MimeBuilder.h"
#include "mailout/SmtpErrors.h"
#include "net/CertificateProblem.h"
#include "net/CurlSetup.h"

namespace {

// Counted in characters of the decoded reply: one of 250 is shown as its first 200 followed by
// "...".
constexpr qsizetype kMaxReplyShown = 200;

// What the conversation reached, read from libcurl's trace: the command the server refused
// last (4xx or 5xx) and its reply. Only the verb is kept, except for MAIL and RCPT whose
// addresses name what was refused; the lines after AUTH (credentials) are never kept, and the
// farewell (QUIT) is not what failed.
struct Trace {
    // The last command sent, set before its reply arrives; this pairing is what lets a refusal be
    // tied to its command.
    QByteArray lastCommand;
    QByteArray refusedCommand;
    QByteArray refusedReply;
    // Set by the first non-blank line from the server. It separates a timeout while connecting
    // (ConnectFailed) from one in mid-conversation (Timeout).
    bool greeted = false;
};

// Called by libcurl for each piece of traffic while VERBOSE is on. The data has no terminating
// zero, so its length must come from `size`, and the return value has to be 0. Message bytes come
// under other types and are ignored, so `lastCommand` is still DATA when the reply to the message
// body arrives and a refused message counts as a refused DATA.
int traceCallback(CURL*, curl_infotype type, char* data, size_t size, void* userp) {
    auto* trace = static_cast<Trace*>(userp);
    const QByteArray text = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    if (text.isEmpty()) return 0;
    if (type == CURLINFO_HEADER_IN) {
        trace->greeted = true;
        // If several reply lines come together, only the last is kept. The text is already
        // trimmed, so its own final CRLF is not taken for a break between lines.
        const qsizetype lastBreak = text.lastIndexOf('\n');
        const QByteArray reply = lastBreak < 0 ? text : text.mid(lastBreak + 1).trimmed();
        // A later refusal overwrites an earlier one.
        if ((reply.startsWith('4') || reply.startsWith('5')) && trace->lastCommand != "QUIT") {
            trace->refusedCommand = trace->lastCommand;
            trace->refusedReply = reply;
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        // "MAIL FROM:<a@b>" gives "MAIL"; a command without arguments is its own verb.
        const qsizetype blank = text.indexOf(' ');
        const QByteArray verb = (blank < 0 ? text : text.left(blank)).toUpper();
        static const QByteArrayList verbs{"EHLO", "HELO", "STARTTLS", "AUTH", "DATA", "QUIT", "RSET", "NOOP"};
        // These two are kept whole because addressInCommand() later takes the refused address out
        // of them. When a line matches neither branch, `lastCommand` stays AUTH, so a refused
        // login is still tied to AUTH.
        if (verb == "MAIL" || verb == "RCPT")
            trace->lastCommand = text;
        else if (verbs.contains(verb))
            trace->lastCommand = verb;
        // anything else is an AUTH continuation: not kept
    }
    return 0;
}

// The read position in the finished message. It only points at the bytes, so they must stay alive
// and unchanged until the transfer ends.
struct Upload {
    const QByteArray* bytes;
    qsizetype offset = 0;
    // libcurl asked for more after the last byte: everything before went to the server (it asks
    // again only once what it read was written). With the size known it may not ask: then its
    // count of bytes written says it.
    bool allSent = false;
};

// Hands libcurl the next piece, at most size * count bytes. With 100000 bytes and a buffer of
// 65536, the calls return 65536, then 34464, and a further call returns 0, which tells libcurl
// that the upload is over and sets `allSent`.
size_t readCallback(char* buffer, size_t size, size_t count, void* userp) {
    auto* upload = static_cast<Upload*>(userp);
    const qsizetype left = upload->bytes->size() - upload->offset;
    if (left == 0) upload->allSent = true;
    const qsizetype chunk = std::min<qsizetype>(left, static_cast<qsizetype>(size * count));
    std::memcpy(buffer, upload->bytes->constData() + upload->offset, static_cast<size_t>(chunk));
    upload->offset += chunk;
    return static_cast<size_t>(chunk);
}

// Lets unique_ptr release the handle on every return path. The cleanup also closes the connection,
// so it can still run the close-socket callback.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The host is pasted into a URL, where a "/", "?", "#" or "@" would end it or change which part is
// read as the host. Blanks, control characters and quotes are refused as well, and so is an empty
// name. Colons pass, as a literal IPv6 address needs them.
bool acceptableHost(const QString& host) {
    for (const QChar c : host) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || QStringView(u"/\\@?#<>\"'").contains(c)) return false;
    }
    return !host.isEmpty();
}

// The name we greet the server with: this machine's, reduced to what a host name may hold.
QByteArray ehloName() {
    // Unfit characters are dropped, not replaced: "PC_Ana 1" becomes "PCAna1". What toLatin1()
    // can't represent turns into "?" and is dropped too. If nothing is left, "localhost" is used,
    // so the greeting always has a name.
    QByteArray name;
    for (const char c : QSysInfo::machineHostName().toLatin1()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.')
            name.append(c);
    }
    return name.isEmpty() ? QByteArray("localhost") : name;
}

// In "RCPT TO:<a@b>" the brackets are at 8 and 12, so three characters from 9 are taken: "a@b".
// Without a complete pair of brackets the result is empty.
QString addressInCommand(const QByteArray& command) {
    const qsizetype open = command.indexOf('<');
    const qsizetype close = command.indexOf('>', open + 1);
    return open >= 0 && close > open ? QString::fromUtf8(command.mid(open + 1, close - open - 1)) : QString();
}

// What the failure texts need to know about one send. The account is held by reference and must
// outlive this object. `where` and `tlsForPassword` are set before the transfer, `trace` fills
// during it, and `detail` is set after it fails.
struct Connection {
    explicit Connection(const SmtpAccount& a) : account(a) {}
    const SmtpAccount& account;
    QString where;                // host:port, for the texts
    bool tlsForPassword = false;  // TLS demanded only to protect the password
    Trace trace;
    QString detail;  // libcurl's own words for the failure
};

// The sentence starts with a blank so that it can be put straight after another one; without a
// recorded refusal it is empty and the text simply ends earlier. The reply comes from outside, so
// it passes through headerText() and is cut to length before it is shown.
QString serverSaid(const Trace& trace) {
    QString reply = MailAddress::headerText(QString::fromUtf8(trace.refusedReply));
    if (reply.size() > kMaxReplyShown) reply = reply.left(kMaxReplyShown) + QStringLiteral("...");
    return reply.isEmpty() ? QString() : QStringLiteral(" El servidor respondió: \"%1\".").arg(reply);
}

// Maps libcurl's code to one of SmtpErrors. The code alone is too coarse for refused commands, so
// those cases also look at the trace. It assumes that a stop and a message of unknown fate were
// already dealt with by send().
SendResult failureFor(CURLcode code, const Connection& c) {
    using namespace SmtpErrors;
    const auto fail = [](int number, const QString& text) { return SendResult::failure(number, text); };
    const QString& where = c.where;
    const QString said = serverSaid(c.trace);
    const QString refusedAddress = addressInCommand(c.trace.refusedCommand);
    // Four letters are enough, since the verbs compared below (MAIL, RCPT, DATA) all have four.
    const QByteArray refusedVerb = c.trace.refusedCommand.left(4).toUpper();
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return fail(ConnectFailed, QStringLiteral("No se encontró el servidor SMTP %1.").arg(where));
    case CURLE_COULDNT_CONNECT:
        return fail(ConnectFailed, QStringLiteral("No se pudo conectar con el servidor SMTP %1.").arg(where));
    case CURLE_OPERATION_TIMEDOUT:
        // Without a greeting the user sees a server that can't be reached, so the number is the
        // same as for a refused connection.
        if (!c.trace.greeted)
            return fail(
                ConnectFailed,
                QStringLiteral("No se pudo conectar con el servidor SMTP %1: no respondió a tiempo.").arg(where));
        return fail(Timeout, QStringLiteral("El servidor SMTP %1 dejó de responder (esperando %2 segundos).")
                                 .arg(where)
                                 .arg(c.account.timeoutSeconds));
    case CURLE_LOGIN_DENIED:
        return fail(LoginDenied, QStringLiteral("El servidor SMTP %1 rechazó el usuario \"%2\" o su contraseña.")
                                     .arg(where, MailAddress::headerText(c.account.user)));
    case CURLE_USE_SSL_FAILED:
        // One code covers two situations. `tlsForPassword` is true only when the account's SSL
        // switch is off, so here the advice to turn it on or allow plain authentication makes
        // sense; otherwise the account itself demanded TLS.
        if (c.tlsForPassword)
            return fail(
                PlainAuthRefused,
                QStringLiteral("El servidor SMTP %1 no ofrece conexión segura (STARTTLS), y la contraseña no se "
                               "envía por una conexión sin cifrar. Active SSL en la cuenta con un servidor que "
                               "lo admita, o permita la autenticación sin cifrar en la configuración.")
                    .arg(where));
        return fail(TlsFailed,
                    QStringLiteral("El servidor SMTP %1 no ofrece conexión segura (STARTTLS) y la cuenta la exige.")
                        .arg(where));
    case CURLE_PEER_FAILED_VERIFICATION:
        return fail(TlsFailed, CertificateProblem::text(QStringLiteral("SMTP"), where, c.detail));
    case CURLE_SSL_CACERT_BADFILE:
        return fail(TlsFailed, CertificateProblem::unreadableCaFile());
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_INITFAILED:
        return fail(TlsFailed, QStringLiteral("No se pudo establecer la conexión segura con el servidor SMTP %1 (%2).")
                                   .arg(where, c.detail));
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_REMOTE_ACCESS_DENIED:
        // libcurl reports a refused command with these codes; the refusal in the trace tells
        // it from a broken connection.
        if (refusedVerb == "MAIL")
            return fail(
                SenderRefused,
                QStringLiteral("El servidor SMTP %1 rechazó el remitente %2.%3").arg(where, refusedAddress, said));
        if (refusedVerb == "RCPT")
            return fail(
                RecipientRefused,
                QStringLiteral("El servidor SMTP %1 rechazó el destinatario %2.%3").arg(where, refusedAddress, said));
        if (refusedVerb == "DATA")
            return fail(MessageRefused, QStringLiteral("El servidor SMTP %1 no aceptó el mensaje.%2").arg(where, said));
        // With no refused MAIL, RCPT or DATA, a send error means a broken connection and falls
        // through. The other two codes mean that the server did answer, so they go to the general
        // text, which shows libcurl's words and the reply.
        if (code != CURLE_SEND_ERROR) break;
        [[fallthrough]];
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return fail(ConnectionLost, QStringLiteral("Se perdió la conexión con el servidor SMTP %1.").arg(where));
    default:
        break;
    }
    // All three texts go in with a single arg() call, so a "%1" inside the server's reply stays as
    // it is instead of being filled in.
    return fail(
        SendFailed,
        QStringLiteral("No se pudo enviar el mensaje por el servidor SMTP %1 (%2).%3").arg(where, c.detail, said));
}

// A nonzero result makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. libcurl may call
// this only about once a second while idle, which is why Stop::request() also shuts down the
// socket.
int stopCallback(void* userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const SmtpSender::Stop*>(userp)->requested() ? 1 : 0;
}

// No answer after the whole message went: the wait passed, the connection broke, or the caller
// stopped. A refusal is an answer, and is told as one.
bool answerMissing(CURLcode code, const Trace& trace) {
    // A 4xx or 5xx means the server did decide, so the outcome is known even if the connection
    // broke right afterwards.
    if (!trace.refusedCommand.isEmpty()) return false;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_ABORTED_BY_CALLBACK: return true;
        default: return false;
    }
}

// Builds the result for a message whose fate is unknown. send() passes CURLE_ABORTED_BY_CALLBACK
// for any stop, whatever libcurl reported, so that a socket shut down on request is not described
// as a lost connection.
SendResult maybeDelivered(CURLcode code, const Connection& c) {
    QString why;
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            why = QStringLiteral("no respondió en %1 segundos").arg(c.account.timeoutSeconds);
            break;
        case CURLE_ABORTED_BY_CALLBACK: why = QStringLiteral("se detuvo la espera de su respuesta"); break;
        default: why = QStringLiteral("se perdió la conexión"); break;
    }
    return SendResult::failure(
        SmtpErrors::MaybeDelivered,
        QStringLiteral("El servidor SMTP %1 recibió el mensaje completo pero no confirmó su recepción (%2): puede "
                       "haberlo recibido.")
            .arg(c.where, why));
}

// Everything that can be told before connecting.
struct Prepared {
    QString host;
    MailAddress from;
    // The address for MAIL FROM, without brackets. It can differ from `from`, which is what the
    // From header shows.
    QByteArray envelopeFrom;
    // To, Cc and Bcc together, in that order and without repeats; one RCPT goes out for each.
    QList<QByteArray> recipients;
    QByteArray wire;
};

// Stops at the first problem and returns it. `p` is then only partly filled, so the caller must
// look at the result before using it. The cheap checks come first; the message, which may need
// files read, is built last.
SendResult prepare(const SmtpAccount& account, const OutgoingMessage& message, Prepared* p) {
    using namespace SmtpErrors;
    p->host = account.host.trimmed();
    if (p->host.isEmpty())
        return SendResult::failure(MissingData, QStringLiteral("No se indicó el servidor SMTP de la cuenta de envío."));
    if (!acceptableHost(p->host))
        return SendResult::failure(
            ConnectFailed,
            QStringLiteral("El nombre del servidor SMTP \"%1\" no es válido.").arg(MailAddress::headerText(p->host)));
    if (account.port <= 0 || account.port > 65535)
        return SendResult::failure(
            MissingData, QStringLiteral("No se indicó un puerto válido para el servidor SMTP %1.").arg(p->host));

    // The message's own sender wins; a blank one counts as not given and falls back to the
    // account's user.
    const QString fromText =
        message.fromAddress.trimmed().isEmpty() ? account.user.trimmed() : message.fromAddress.trimmed();
    if (fromText.isEmpty())
        return SendResult::failure(MissingData, QStringLiteral("No se indicó la dirección del remitente."));
    QString problem;
    // The name in From is chosen in this order: the message's `fromName`, a name that parse()
    // found in the address text, the account's display name. All three may be empty.
    if (!MailAddress::parse(fromText, &p->from, &problem))
        return SendResult::failure(
            AccountInvalid,
            QStringLiteral("La dirección del remitente \"%1\" no es válida.").arg(MailAddress::headerText(fromText)));
    if (!message.fromName.trimmed().isEmpty())
        p->from.name = MailAddress::headerText(message.fromName);
    else if (p->from.name.isEmpty())
        p->from.name = MailAddress::headerText(account.displayName);
    // The server checks the envelope against the login, so the account's address goes there.
    const QString user = account.user.trimmed();
    // A login need not be an address. When asciiForm() gives nothing for it, the address from the
    // From header goes into the envelope instead.
    const QString userAddress = MailAddress::asciiForm(user);
    p->envelopeFrom = (userAddress.isEmpty() ? p->from.address : userAddress).toUtf8();

    QList<MailAddress> to, cc, bcc;
    // The lists are read in order and the first bad one ends the reading, so `problem` describes
    // that one.
    if (!MailAddress::parseList(message.to, &to, &problem) || !MailAddress::parseList(message.cc, &cc, &problem) ||
        !MailAddress::parseList(message.bcc, &bcc, &problem))
        return SendResult::failure(InvalidAddress, problem);
    // Someone listed in both To and Bcc gets one RCPT, not two. Addresses are compared byte for
    // byte.
    for (const QList<MailAddress>* list : {&to, &cc, &bcc}) {
        for (const MailAddress& a : *list) {
            const QByteArray address = a.address.toUtf8();
            if (!p->recipients.contains(address)) p->recipients.append(address);
        }
    }
    // Checked on the merged list, so a message with only Bcc recipients can be sent.
    if (p->recipients.isEmpty())
        return SendResult::failure(MissingData, QStringLiteral("No se indicó ningún destinatario."));
    // The Bcc list is not passed on; its addresses live only in `recipients`.
    return MimeBuilder::build(message, p->from, to, cc, &p->wire);
}

}  // namespace

// Meant to be called while another thread is inside send(). Shutting the socket down wakes a
// transfer waiting on it, yet leaves the descriptor open for closeSocket() to close. The flag and
// the socket change under one lock: either openSocket() sees the request and opens nothing, or
// this sees the socket and shuts it down.
void SmtpSender::Stop::request() {
    const std::lock_guard<std::mutex> lock(mutex_);
    requested_ = true;
    if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

// The connection's socket, made here so that a stop can shut it down; closed here, so that a
// stop never reaches a number the system gave to another file since.
int SmtpSender::openSocket(void* userp, int, curl_sockaddr* address) {
    auto* stop = static_cast<Stop*>(userp);
    const std::lock_guard<std::mutex> lock(stop->mutex_);
    // A stop requested before connecting ends here. libcurl reports it as a failed connection, so
    // send() also has to check the flag.
    if (stop->requested_) return CURL_SOCKET_BAD;
    // SOCK_CLOEXEC keeps programs started during the send from inheriting the connection.
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    stop->socket_ = fd;
    return fd;
}

int SmtpSender::closeSocket(void* userp, int fd) {
    auto* stop = static_cast<Stop*>(userp);
    const std::lock_guard<std::mutex> lock(stop->mutex_);
    // Only the remembered socket is forgotten: libcurl may close an earlier attempt after a later
    // one was opened, and that one must stay reachable for a stop. Forgetting and closing share
    // the lock, so request() can't act between them.
    if (stop->socket_ == fd) stop->socket_ = -1;
    return ::close(fd);
}

// Blocks until the server has answered or the send has failed. `stop` may be null, and then the
// send can't be interrupted; otherwise it must outlive the call. Each call makes its own
// connection.
SendResult SmtpSender::send(const SmtpAccount& account, const OutgoingMessage& message, Stop* stop) {
    Prepared prepared;
    const SendResult ready = prepare(account, message, &prepared);
    if (!ready.ok) return ready;

    Connection conn(account);
    conn.where = QStringLiteral("%1:%2").arg(prepared.host).arg(account.port);
    const bool implicitTls = account.usesImplicitTls();
    const QByteArray user = account.user.trimmed().toUtf8();
    const bool sendsPassword = account.authenticate && !user.isEmpty();
    // Example: port 587, SSL off, a user given and `allowPlainAuth` off make this true, so
    // STARTTLS becomes compulsory. On port 465 it is false, because the password already travels
    // inside TLS.
    conn.tlsForPassword = !implicitTls && !account.ssl && sendsPassword && !account.allowPlainAuth;
    // CURLUSESSL_ALL makes libcurl stop before AUTH when the server offers no STARTTLS.
    const bool requireTls = implicitTls || account.ssl || conn.tlsForPassword;

    const QByteArray url =
        QStringLiteral("%1://%2:%3/")
            .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), CurlSetup::hostForUrl(prepared.host))
            .arg(account.port)
            .toUtf8() +
        ehloName();
    const QByteArray password = account.password.toUtf8();
    const QByteArray mailFrom = "<" + prepared.envelopeFrom + ">";
    // curl_slist_append copies the string and returns the head of the list. The pointer is
    // released first so that reset() doesn't free the list that was just extended.
    std::unique_ptr<curl_slist, SlistDeleter> rcpt;
    for (const QByteArray& r : prepared.recipients)
        rcpt.reset(curl_slist_append(rcpt.release(), ("<" + r + ">").constData()));
    Upload upload{&prepared.wire};
    // Starts empty, so an untouched buffer can be told from a message that libcurl wrote.
    char errorText[CURL_ERROR_SIZE] = {};
    // At least one second, because libcurl takes 0 as "use the default" or "no limit", depending
    // on the option.
    const long timeout = std::max(1, account.timeoutSeconds);

    // Created after everything it points to, so that its cleanup (which may still talk to the
    // server) never reaches freed buffers.
    CurlSetup::ensureInitialised();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return SendResult::failure(SmtpErrors::SendFailed, QStringLiteral("No se pudo preparar la conexión SMTP."));
    CURL* c = curl.get();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_TRY uses STARTTLS when it is offered and goes on in clear when it isn't. That
    // happens only if no password is sent or the account allows it in clear.
    curl_easy_setopt(c, CURLOPT_USE_SSL, requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY);
    CurlSetup::verifyPeers(c);
    // Without a user name libcurl skips AUTH altogether.
    if (sendsPassword) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    // libcurl keeps only the pointer to this list, so it must live until the transfer is over.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    // Makes libcurl send a mail; without it the recipients would only be verified with VRFY.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readCallback);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // A known size lets libcurl announce it to servers that support SIZE. It is also why
    // readCallback() may never be asked for more after the last byte.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(prepared.wire.size()));
    // There is no limit on the total time, so a big attachment over a slow line can take as long
    // as it needs. The limits apply to connecting, to waiting for each reply, and to a transfer
    // that moves less than one byte per second for the whole period.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
    // Keeps libcurl from using signals for its timeouts, which is needed when sending from a
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, traceCallback);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &conn.trace);
    if (stop) {
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, stopCallback);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, stop);
        // The progress callback runs only when this is 0.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, openSocket);
        curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, stop);
        curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
        curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, stop);
    }
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);  // feeds the trace; nothing is printed

    const CURLcode rc = curl_easy_perform(c);
    // The trace and the error text are final now; whatever the handle's cleanup still does must
    // not change them.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (rc == CURLE_OK) return SendResult::success();

    conn.detail = MailAddress::headerText(errorText[0] ? QString::fromUtf8(errorText)
                                                       : QString::fromUtf8(curl_easy_strerror(rc)));
    curl_off_t written = 0;
    curl_easy_getinfo(c, CURLINFO_SIZE_UPLOAD_T, &written);
    // Having handed over the last byte is not enough, as it may still sit in libcurl's buffer. Of
    // a 5000-byte message, all 5000 must have been read, and either a further read or the count of
    // written bytes must show that they left.
    const bool wholeMessageSent = upload.offset == prepared.wire.size() &&
                                  (upload.allSent || written >= static_cast<curl_off_t>(prepared.wire.size()));
    // A stop can surface under other codes: the shut socket as a send or receive error, the
    // refused openSocket() as a failed connection. The flag covers those.
    const bool stopped = rc == CURLE_ABORTED_BY_CALLBACK || (stop && stop->requested());
    // The unknown outcome is tested first, since telling the user that nothing was sent could lead
    // to a second copy. A timeout after all 5000 bytes gives MaybeDelivered; the same timeout
    // after 3000 gives Timeout, and a stop at that point gives Stopped.
    SendResult failure = wholeMessageSent && (stopped || answerMissing(rc, conn.trace))
                             ? maybeDelivered(stopped ? CURLE_ABORTED_BY_CALLBACK : rc, conn)
                         : stopped
                             ? SendResult::failure(SmtpErrors::Stopped,
                                                   QStringLiteral("Se detuvo el envío por el servidor SMTP %1 antes de "
                                                                  "que recibiera el mensaje.")
                                                       .arg(conn.where))
                             : failureFor(rc, conn);
    // libcurl's texts and the server's replies never hold the password; this only makes sure.
    if (account.password.size() >= 4) failure.errorText.replace(account.password, QStringLiteral("***"));
    return failure;
}
