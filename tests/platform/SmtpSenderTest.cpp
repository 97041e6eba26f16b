// The SMTP sender against a real server (aiosmtpd) on 127.0.0.1: what arrives (headers,
// envelope, body parts, bytes of attachments and pictures), how the connection is secured,
// and how each failure is numbered and told.
#include <gmime/gmime.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "fixtures/ClosedPort.h"
#include "fixtures/Espera.h"
#include "fixtures/ScopedEnvironment.h"
#include "fixtures/SmtpServer.h"
#include "mailout/MailAddress.h"
#include "mailout/SmtpAccount.h"
#include "mailout/SmtpErrors.h"
#include "mailout/SmtpSender.h"
#include "mime/GMimeInit.h"

namespace {

// The server is started with this login, and account() also uses it as the sender, so the tests
// expect it both in the envelope and in the From header.
const QString kUser = QStringLiteral("ventas@example.com");
const QString kPassword = QStringLiteral("s3creta-Clave");

// Gives back one GObject reference. It is for objects whose creating call hands the reference to
// the caller; pointers borrowed from a message, such as its address lists or parts, must not be
// wrapped, or they would be released twice.
struct Unref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, Unref>;

GPtr<GMimeMessage> parseMail(const QByteArray& bytes) {
    // GMime has to be initialised before its first use in the process, and a test may get here
    // before anything else has done it.
    ensureGMimeInitialised();
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    // The parser returns null when it cannot build a message.
    return GPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

QByteArray decodedContent(GMimePart* part) {
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    // Writing the wrapper's content undoes the transfer encoding, so the result is the file's own
    // bytes and can be compared with what was attached, not its base64 form.
    g_mime_data_wrapper_write_to_stream(g_mime_part_get_content(part), out.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    // The array belongs to the stream, which is released on return, so its bytes are copied here.
    return QByteArray(reinterpret_cast<const char*>(bytes->data), static_cast<qsizetype>(bytes->len));
}

// A text part's content in UTF-8, whatever charset it was sent in.
QString textOf(GMimeObject* part) {
    // GMime converts from the part's charset and returns a new string that the caller frees. The
    // part must be a text part for the cast to hold.
    char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part));
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// A leaf part with its place in the tree.
struct Leaf {
    // Borrowed from the parsed message, which must outlive the leaf.
    GMimeObject* object;
    QString type;        // "text/html"
    QString parentType;  // "multipart/related", or "" at the top
};

// Walks the tree depth first and in the order of the message, which lets the tests address leaves
// by index. Each multipart passes its own type down as the parent type of its children; whatever
// is not a multipart counts as a leaf.
void collectLeaves(GMimeObject* object, const QString& parentType, QList<Leaf>* leaves) {
    GMimeContentType* ct = g_mime_object_get_content_type(object);
    const QString type = QStringLiteral("%1/%2").arg(QString::fromUtf8(g_mime_content_type_get_media_type(ct)),
                                                     QString::fromUtf8(g_mime_content_type_get_media_subtype(ct)));
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
            collectLeaves(g_mime_multipart_get_part(multipart, i), type, leaves);
    } else {
        leaves->append({object, type, parentType});
    }
}

QList<Leaf> leavesOf(GMimeMessage* message) {
    QList<Leaf> leaves;
    collectLeaves(g_mime_message_get_mime_part(message), QString(), &leaves);
    return leaves;
}

// The header block of a raw message, one entry per (unfolded) header line.
QList<QByteArray> headerLines(const QByteArray& raw) {
    const QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
    QList<QByteArray> lines;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // A line that begins with a blank or a tab continues the header before it (folding). It is
        // joined with its blank kept, so that a value spread over several lines can be searched as
        // one. The check for an empty list guards last() on the first line.
        if (!lines.isEmpty() && (l.startsWith(' ') || l.startsWith('\t')))
            lines.last() += l;
        else
            lines.append(l);
    }
    return lines;
}

// Returns the first header of that name, in any letter case. The colon is part of the match, so a
// longer name with the same beginning is not taken for it. A missing header and one with no value
// both give an empty result.
QByteArray header(const QByteArray& raw, const QByteArray& name) {
    for (const QByteArray& line : headerLines(raw)) {
        if (line.toLower().startsWith(name.toLower() + ":")) return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

// The file is opened without the Text flag, so CR and LF reach the disk unchanged on any platform,
// which the attachment test relies on.
QByteArray writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return bytes;
}

// One server, started once, serves the whole suite, while each test gets its own environment
// changes and temporary directory. Whatever a test changes in the server's behaviour must be put
// back by that test, because the next one uses the same server.
class SmtpSenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = new SmtpServer;
        started_ = server_->start(kUser, kPassword);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        BUZON_REQUIRE_SERVER(started_, *server_);
        // The returned lists are dropped on purpose: taking them empties the server's records, so
        // that a test counts its own mails and logins and not those of an earlier test.
        server_->takeReceived();
        server_->takeAuthAttempts();
        // The sender accepts the test server's certificate through this variable; the case without
        // it expects TLS to fail. The fixture's ScopedEnvironment puts the old value back when the
        // test ends.
        env_.set("BUZON_CA_FILE", server_->caFile().toUtf8());
    }

    // The port picks the listener and with it the kind of security, as the TLS switches are left
    // at their defaults. The accented display name forces the From header to be encoded.
    static SmtpAccount account(quint16 port) {
        SmtpAccount a;
        a.host = QStringLiteral("127.0.0.1");
        a.port = port;
        a.user = kUser;
        a.password = kPassword;
        a.displayName = QStringLiteral("José Pérez");
        a.timeoutSeconds = 20;
        return a;
    }
    // A small valid message, so that a case which changes one thing fails because of that thing.
    static OutgoingMessage simpleMessage() {
        OutgoingMessage m;
        m.to = QStringLiteral("cliente@example.com");
        m.subject = QStringLiteral("Prueba");
        m.text = QStringLiteral("Hola");
        return m;
    }

    static SmtpServer* server_;
    static bool started_;
    ScopedEnvironment env_;
    QTemporaryDir files_;
};
SmtpServer* SmtpSenderTest::server_ = nullptr;
bool SmtpSenderTest::started_ = false;

TEST_F(SmtpSenderTest, ElMensajeCompuestoLlegaEnteroPorStartTls) {
    // Every byte value, bare LF and CR, and a line holding only a dot (the end-of-data mark).
    QByteArray attachmentBytes;
    for (int i = 0; i < 256; ++i) attachmentBytes.append(static_cast<char>(i));
    attachmentBytes += "\r\n.\r\nfin\n.\n\r";
    const QString attachmentPath = files_.filePath(QStringLiteral("informe año.bin"));
    writeFile(attachmentPath, attachmentBytes);
    // Only the signature is that of a PNG; the rest is filler, so the image/png expected below
    // cannot depend on a picture that can be decoded.
    const QByteArray pictureBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, '\xAB');
    const QString picturePath = files_.filePath(QStringLiteral("logo.png"));
    writeFile(picturePath, pictureBytes);

    OutgoingMessage m;
    // The blanks, the semicolon with spaces around it and the one at the end must still give
    // exactly two recipients.
    m.to = QStringLiteral(" Ana Gómez <ana@example.com> ; bob@example.com;");
    m.cc = QStringLiteral("carla@example.com");
    m.bcc = QStringLiteral("oculto@example.com");
    m.subject = QStringLiteral("Reparación Nº 12: presupuesto del año");
    m.html = QStringLiteral("<html><body><p>Señor cliente:</p>\n<img src=\"cid:logo.png0\"></body></html>");
    m.text = QStringLiteral("Señor cliente:\nadjuntamos el presupuesto.");
    // Only the path and the Content-ID are given; the type and the name are left empty, and the
    // part must arrive as image/png all the same.
    m.inlineImages.append(InlineImage{picturePath, {}, QStringLiteral("logo.png0"), {}, {}});
    m.attachments.append(attachmentPath);

    const SendResult result = SmtpSender().send(account(server_->starttlsPort()), m);
    ASSERT_TRUE(result.ok) << result.errorNumber << " " << result.errorText.toStdString();

    const QList<ReceivedMail> mails = server_->takeReceived();
    ASSERT_EQ(mails.size(), 1);
    const ReceivedMail& mail = mails.first();
    EXPECT_EQ(mail.listener, "starttls");
    EXPECT_TRUE(mail.tls);
    EXPECT_EQ(mail.login, kUser);
    EXPECT_EQ(mail.mailFrom, kUser);
    // The envelope holds bare addresses from To, Cc and Bcc in that order. The hidden recipient
    // has to be here to get the mail, while the checks below make sure the message itself does not
    // name it.
    EXPECT_EQ(mail.rcptTos,
              QStringList({"ana@example.com", "bob@example.com", "carla@example.com", "oculto@example.com"}));

    // On the wire: 7-bit, CRLF only, no Bcc anywhere, the accented name encoded.
    const QByteArray& raw = mail.content;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        ASSERT_LT(static_cast<unsigned char>(raw[i]), 128u) << "8-bit byte at " << i;
        if (raw[i] == '\n') {
            ASSERT_TRUE(i > 0 && raw[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    EXPECT_FALSE(raw.contains("oculto"));
    EXPECT_TRUE(header(raw, "Bcc").isEmpty());
    // "=?" opens an encoded word, the form in which a header carries letters outside ASCII.
    EXPECT_TRUE(header(raw, "From").contains("=?")) << header(raw, "From").constData();
    EXPECT_FALSE(header(raw, "Message-ID").isEmpty());
    EXPECT_FALSE(header(raw, "Date").isEmpty());

    GPtr<GMimeMessage> parsed = parseMail(raw);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(QString::fromUtf8(g_mime_message_get_subject(parsed.get())), m.subject);
    InternetAddressList* from = g_mime_message_get_from(parsed.get());
    ASSERT_EQ(internet_address_list_length(from), 1);
    InternetAddress* sender = internet_address_list_get_address(from, 0);
    EXPECT_EQ(QString::fromUtf8(internet_address_get_name(sender)), "José Pérez");
    EXPECT_EQ(QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(sender))), kUser);
    InternetAddressList* to = g_mime_message_get_to(parsed.get());
    ASSERT_EQ(internet_address_list_length(to), 2);
    EXPECT_EQ(QString::fromUtf8(internet_address_get_name(internet_address_list_get_address(to, 0))), "Ana Gómez");
    EXPECT_EQ(internet_address_list_length(g_mime_message_get_cc(parsed.get())), 1);

    const QList<Leaf> leaves = leavesOf(parsed.get());
    // The leaves come as plain text, HTML, picture and attachment. The plain text precedes the
    // HTML because in multipart/alternative the later part is the preferred one.
    ASSERT_EQ(leaves.size(), 4);
    EXPECT_EQ(leaves[0].type, "text/plain");
    EXPECT_EQ(leaves[0].parentType, "multipart/alternative");
    // Text travels with CRLF line ends, so the CR is removed before comparing with the original,
    // which has bare LF.
    EXPECT_EQ(textOf(leaves[0].object).remove(u'\r'), m.text);
    EXPECT_STREQ(g_mime_object_get_content_type_parameter(leaves[0].object, "charset"), "utf-8");
    EXPECT_EQ(leaves[1].type, "text/html");
    EXPECT_EQ(leaves[1].parentType, "multipart/related");
    EXPECT_TRUE(textOf(leaves[1].object).contains("Señor cliente"));
    // The picture the HTML names by cid: is the related part with that Content-ID.
    EXPECT_EQ(leaves[2].parentType, "multipart/related");
    EXPECT_EQ(leaves[2].type, "image/png");
    EXPECT_STREQ(g_mime_part_get_content_id(GMIME_PART(leaves[2].object)), "logo.png0");
    EXPECT_EQ(decodedContent(GMIME_PART(leaves[2].object)), pictureBytes);
    EXPECT_EQ(leaves[3].parentType, "multipart/mixed");
    EXPECT_EQ(QString::fromUtf8(g_mime_part_get_filename(GMIME_PART(leaves[3].object))), "informe año.bin");
    EXPECT_EQ(decodedContent(GMIME_PART(leaves[3].object)), attachmentBytes);
}

TEST_F(SmtpSenderTest, AseguraLaConexionORechazaAntesDeIniciarSesion) {
    // The values index the ports array below, so both must keep the same order.
    enum Port { Plain, StartTls, Tls, Closed };
    // A null password or recipient list leaves the one from account() or simpleMessage() in place.
    struct Case {
        const char* name;
        Port port;
        bool implicitTls, ssl, allowPlainAuth, trustTestCa;
        const char* password;
        const char* to;
        int expectedError;     // 0: sent
        const char* listener;  // where it arrived
        int logins;            // logins the server saw
        const char* textHas;
    };
    // With the SSL switch on, a server without STARTTLS gives TlsFailed even though clear login is
    // allowed: the switch wins over that permission. Where TLS is missing or refused the login
    // count is 0, which shows that the password was not sent. A refused recipient counts one
    // login, because recipients are given after it.
    const Case cases[] = {
        {"implicit TLS on a port other than 465", Tls, true, false, false, true, nullptr, nullptr, 0, "tls", 1, ""},
        {"STARTTLS demanded by the SSL switch", StartTls, false, true, false, true, nullptr, nullptr, 0, "starttls", 1,
         ""},
        {"clear login when the setting allows it", Plain, false, false, true, true, nullptr, nullptr, 0, "plain", 1,
         ""},
        {"no STARTTLS, clear login not allowed", Plain, false, false, false, true, nullptr, nullptr,
         SmtpErrors::PlainAuthRefused, nullptr, 0, "STARTTLS"},
        {"no STARTTLS, SSL switch on", Plain, false, true, true, true, nullptr, nullptr, SmtpErrors::TlsFailed, nullptr,
         0, "STARTTLS"},
        {"certificate not trusted", StartTls, false, false, false, false, nullptr, nullptr, SmtpErrors::TlsFailed,
         nullptr, 0, "autofirmado), que este equipo no reconoce. Si el servidor usa un certificado de la propia empresa"},
        {"wrong password", StartTls, false, false, false, true, "otra-clave", nullptr, SmtpErrors::LoginDenied, nullptr,
         1, "ventas@example.com"},
        {"nothing listening", Closed, false, false, false, true, nullptr, nullptr, SmtpErrors::ConnectFailed, nullptr,
         0, "No se pudo conectar"},
        {"recipient refused", StartTls, false, false, false, true, nullptr, "ok@example.com; rechazado@example.com",
         SmtpErrors::RecipientRefused, nullptr, 1, "rechazado@example.com. El servidor respondió: \"550 5.1.1"},
    };
    const ClosedPort closed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one case: at the end of the round it puts back the certificate variable that
        // SetUp set, so the cases after the untrusted one have it again.
        ScopedEnvironment env;
        if (!c.trustTestCa) env.unset("BUZON_CA_FILE");
        const quint16 ports[] = {server_->plainPort(), server_->starttlsPort(), server_->tlsPort(),
                                 closed.port()};
        SmtpAccount a = account(ports[c.port]);
        a.implicitTls = c.implicitTls;
        a.ssl = c.ssl;
        a.allowPlainAuth = c.allowPlainAuth;
        if (c.password) a.password = QString::fromUtf8(c.password);
        OutgoingMessage m = simpleMessage();
        if (c.to) m.to = QString::fromUtf8(c.to);

        const SendResult result = SmtpSender().send(a, m);

        const QList<ReceivedMail> mails = server_->takeReceived();
        // Taking the attempts also empties them, so each case counts from zero.
        EXPECT_EQ(server_->takeAuthAttempts().size(), c.logins);
        if (c.expectedError == 0) {
            EXPECT_TRUE(result.ok) << result.errorText.toStdString();
            ASSERT_EQ(mails.size(), 1);
            EXPECT_EQ(mails.first().listener, c.listener);
            // The two secured listeners must report an encrypted connection and the plain one must
            // not.
            EXPECT_EQ(mails.first().tls, QString::fromUtf8(c.listener) != "plain");
            continue;
        }
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorNumber, c.expectedError) << result.errorText.toStdString();
        EXPECT_TRUE(result.errorText.contains(QString::fromUtf8(c.textHas))) << result.errorText.toStdString();
        // Error texts are shown to people, so they must not carry the password, not even the wrong
        // one used by the login case.
        EXPECT_FALSE(result.errorText.contains(a.password));
        // Holds for the refused recipient too: the other address of that case is accepted, and
        // still nobody gets the message.
        EXPECT_TRUE(mails.isEmpty());
    }
}

TEST_F(SmtpSenderTest, LosSaltosDeLineaEnTextosDeEncabezadoNoAgreganEncabezados) {
    OutgoingMessage m = simpleMessage();
    // Each line break here and below is followed by something that would be a header of its own if
    // the break were written out as it is. The values cover the subject, the sender's name, an
    // extra header, and the Content-ID, type and name of a picture.
    m.subject = QStringLiteral("Hola\r\nBcc: intruso@example.com\r\nX-Inyectado: 1");
    m.fromName = QStringLiteral("Ana\nX-Otro: 2");
    m.to = QStringLiteral("\"Cliente\" <cliente@example.com>");
    m.extraHeaders.append({"X-Priority", QStringLiteral("3\r\nX-Valor: 4")});
    m.html = QStringLiteral("<img src=\"cid:a\">");
    m.inlineImages.append(
        InlineImage{{}, QByteArray("GIF89a"), "a\r\nX-Cid: 5", "image/gif\r\nX-Tipo: 6", "a.gif\r\nX-Nombre: 7"});

    const SendResult result = SmtpSender().send(account(server_->starttlsPort()), m);
    ASSERT_TRUE(result.ok) << result.errorText.toStdString();

    const QList<ReceivedMail> mails = server_->takeReceived();
    ASSERT_EQ(mails.size(), 1);
    // The Bcc inside the subject must not add a recipient to the envelope either.
    EXPECT_EQ(mails.first().rcptTos, QStringList({"cliente@example.com"}));
    // Neither the message's headers nor the picture's part gained a line of their own.
    const QByteArray raw = mails.first().content.toLower();
    // The search is for a line break followed by the name, because the words themselves may remain
    // inside the value they came in. A folded line starts with a blank and does not match.
    for (const char* injected : {"\nbcc:", "\nx-inyectado:", "\nx-otro:", "\nx-valor:", "\nx-cid:", "\nx-tipo:", "\nx-nombre:"})
        EXPECT_FALSE(raw.contains(injected)) << injected;
    GPtr<GMimeMessage> parsed = parseMail(mails.first().content);
    // CR and LF each become one blank, so "Hola\r\nBcc" arrives as "Hola  Bcc" with two.
    EXPECT_EQ(QString::fromUtf8(g_mime_message_get_subject(parsed.get())),
              "Hola  Bcc: intruso@example.com  X-Inyectado: 1");
}

TEST_F(SmtpSenderTest, LaEntradaInvalidaFallaAntesDeConectar) {
    // The port has no server: reaching the network would give the connect error instead.
    const ClosedPort closed;
    const quint16 closedPort = closed.port();
    struct Case {
        const char* name;
        // Receives a valid account and message and spoils one thing in them.
        std::function<void(SmtpAccount&, OutgoingMessage&)> change;
        int expectedError;
        const char* textHas;
    };
    // Missing and malformed data have different numbers: a list of separators alone has no
    // recipient and gives MissingData, while "ana" among good addresses makes the whole list fail
    // with InvalidAddress. The sender follows the same split: empty gives MissingData, "ventas"
    // gives AccountInvalid.
    const Case cases[] = {
        {"address with a line break",
         [](SmtpAccount&, OutgoingMessage& m) { m.to = "ana@example.com\r\nRCPT TO:<x@y.com>"; },
         SmtpErrors::InvalidAddress, "no es válida"},
        {"name with a line break",
         [](SmtpAccount&, OutgoingMessage& m) { m.to = "\"Ana\r\nBcc: x@y.com\" <ana@example.com>"; },
         SmtpErrors::InvalidAddress, "no es válida"},
        {"address without @", [](SmtpAccount&, OutgoingMessage& m) { m.cc = "ok@example.com; ana"; },
         SmtpErrors::InvalidAddress, "\"ana\""},
        {"only separators", [](SmtpAccount&, OutgoingMessage& m) { m.to = " ; , ;"; }, SmtpErrors::MissingData,
         "destinatario"},
        {"no server", [](SmtpAccount& a, OutgoingMessage&) { a.host.clear(); }, SmtpErrors::MissingData, "servidor"},
        {"no port", [](SmtpAccount& a, OutgoingMessage&) { a.port = 0; }, SmtpErrors::MissingData, "puerto"},
        {"no sender", [](SmtpAccount& a, OutgoingMessage&) { a.user.clear(); }, SmtpErrors::MissingData, "remitente"},
        {"sender not an address", [](SmtpAccount& a, OutgoingMessage&) { a.user = "ventas"; },
         SmtpErrors::AccountInvalid, "remitente"},
        {"missing attachment",
         [](SmtpAccount&, OutgoingMessage& m) { m.attachments = QStringList{"/nonexistent/factura.pdf"}; },
         SmtpErrors::FileNotFound, "factura.pdf"},
        {"empty attachment piece", [](SmtpAccount&, OutgoingMessage& m) { m.attachments = QStringList{""}; },
         SmtpErrors::FileNotFound, "archivo"},
        {"missing inline picture",
         [](SmtpAccount&, OutgoingMessage& m) {
             m.html = "<img src=cid:a>";
             m.inlineImages = {InlineImage{"/nonexistent/a.png", {}, "a", {}, {}}};
         },
         SmtpErrors::FileNotFound, "a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpAccount a = account(closedPort);
        OutgoingMessage m = simpleMessage();
        c.change(a, m);
        const SendResult result = SmtpSender().send(a, m);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorNumber, c.expectedError) << result.errorText.toStdString();
        EXPECT_TRUE(result.errorText.contains(QString::fromUtf8(c.textHas))) << result.errorText.toStdString();
        // The first two cases put line breaks in the address or the name, and the message that
        // quotes the problem must still be a single line.
        EXPECT_FALSE(result.errorText.contains(u'\r') || result.errorText.contains(u'\n'));
    }
}

// Both ; and , separate addresses and empty pieces are skipped, but the comma inside the quotes
// belongs to the name, so the list has three entries and not four.
TEST(MailAddressTest, LeeListasComoSeEscribieron) {
    QList<MailAddress> list;
    QString problem;
    ASSERT_TRUE(MailAddress::parseList(
        QStringLiteral(" ana@example.com;; \"Pérez, Juan\" <jp@example.com> , Bea <bea@ñandú.com.ar>; "), &list,
        &problem))
        << problem.toStdString();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].address, "ana@example.com");
    EXPECT_TRUE(list[0].name.isEmpty());
    EXPECT_EQ(list[1].name, "Pérez, Juan");
    EXPECT_EQ(list[1].address, "jp@example.com");
    EXPECT_EQ(list[2].name, "Bea");
    EXPECT_EQ(list[2].address, "bea@xn--and-6ma2c.com.ar");  // the domain as DNS and SMTP take it
    // An accented domain has an ASCII form, but the part before the @ has none, so such an address
    // is refused.
    EXPECT_FALSE(MailAddress::parseList(QStringLiteral("josé@example.com"), &list, &problem));
}

TEST(SmtpAccountTest, LosPreajustesDanServidorPuertoYSsl) {
    struct Case {
        const char* preset;
        const char* port;
        const char* sslSetting;
        const char* host;
        int expectedPort;
        bool ssl;
    };
    // Preset names match in any letter case, and a blank port counts as none. A port or SSL
    // setting that is given replaces the preset's own: Gmail with "no" keeps port 465 but turns
    // SSL off. Only Otro takes the host passed in; an unknown name such as Yahoo leaves the host
    // empty and the port at 0 unless one is given.
    const Case cases[] = {
        {"Gmail", "", "", "smtp.gmail.com", 465, true},
        {"hotmail", " ", "", "smtp-mail.outlook.com", 25, true},
        {"OTRO", "", "", "mail.taller.com.ar", 25, false},
        {"Otro", "587", "", "mail.taller.com.ar", 587, false},
        {"gmail", "", "no", "smtp.gmail.com", 465, false},
        {"Otro", "", "si", "mail.taller.com.ar", 25, true},
        {"Yahoo", "", "SI", "", 0, false},
        {"Yahoo", "2525", "", "", 2525, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " port '" + c.port + "' ssl '" + c.sslSetting + "'");
        SmtpAccount a;
        a.ssl = true;  // a previous value must not leak through
        a.applyPreset(QString::fromUtf8(c.preset), QStringLiteral(" mail.taller.com.ar "), QString::fromUtf8(c.port),
                      QString::fromUtf8(c.sslSetting));
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.expectedPort);
        EXPECT_EQ(a.ssl, c.ssl);
    }
    SmtpAccount gmail;
    gmail.applyPreset(QStringLiteral("Gmail"), QString(), QString());
    // Port 465 speaks TLS from the first byte, with no STARTTLS step, so the preset alone must
    // lead to that mode.
    EXPECT_TRUE(gmail.usesImplicitTls());
}

// A server that holds to RFC 5321 (aiosmtpd does) refuses a whole message over one line longer
// than 998 bytes. Each case is sent and must arrive with every line within the limit and every
// text as it was written.
TEST_F(SmtpSenderTest, NingunaLineaDelMensajeSuperaLos998Bytes) {
    // 8 bytes repeated 400 times make one line of 3200, well over the limit.
    const QString palabras = QStringLiteral("palabra ").repeated(400);
    const QString nombreLargo = QString(200, u'n') + QStringLiteral(".txt");
    QString cien;
    // The hundred addresses add up to 2690 characters, so the To header cannot go out on one line.
    for (int i = 0; i < 100; ++i) cien += QStringLiteral("destinatario%1@example.com;").arg(i);
    // What arrives of a text: the serialiser ends its last line.
    const auto llegado = [](GMimeObject* part) {
        QString t = textOf(part).remove(u'\r');
        if (t.endsWith(u'\n')) t.chop(1);
        return t;
    };
    writeFile(files_.filePath(nombreLargo), "adjunto");
    struct Case {
        const char* name;
        QString text, html, subject, to;
        bool attachment;
        const char* encoding;  // of the (first) text part; nullptr: not looked at
    };
    const QString to = QStringLiteral("cliente@example.com");
    // The 998 and 999 byte cases sit on both sides of the limit: the first may travel as 7bit,
    // while one byte more must switch the part to quoted-printable, which breaks long lines and
    // lets the reader join them again.
    const std::vector<Case> cases = {
        {"a paragraph of plain text on one line", QString(3000, u'a'), {}, QStringLiteral("P"), to, false, "quoted-printable"},
        {"HTML written on one line", {}, QStringLiteral("<p>") + palabras + QStringLiteral("</p>"), QStringLiteral("P"), to,
         false, "quoted-printable"},
        {"text and HTML, both long", palabras, QStringLiteral("<p>") + palabras + QStringLiteral("</p>"), QStringLiteral("P"),
         to, false, "quoted-printable"},
        {"a long line with accents", palabras + QStringLiteral("año"), {}, QStringLiteral("P"), to, false, nullptr},
        {"998 bytes go as they are", QString(998, u'b'), {}, QStringLiteral("P"), to, false, "7bit"},
        {"999 bytes do not", QString(999, u'b'), {}, QStringLiteral("P"), to, false, "quoted-printable"},
        {"a long subject without blanks", QStringLiteral("Hola"), {}, QString(3000, u's'), to, false, nullptr},
        {"a hundred recipients", QStringLiteral("Hola"), {}, QStringLiteral("P"), cien, false, nullptr},
        {"an attachment with a long name", QStringLiteral("Hola"), {}, QStringLiteral("P"), to, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutgoingMessage m;
        m.to = c.to;
        m.subject = c.subject;
        m.text = c.text;
        m.html = c.html;
        if (c.attachment) m.attachments << files_.filePath(nombreLargo);
        const SendResult result = SmtpSender().send(account(server_->starttlsPort()), m);
        ASSERT_TRUE(result.ok) << result.errorText.toStdString();
        const QList<ReceivedMail> mails = server_->takeReceived();
        ASSERT_EQ(mails.size(), 1);
        const QByteArray& raw = mails.first().content;
        // Splitting at LF leaves the CR on each line, hence the one extra byte.
        for (const QByteArray& line : raw.split('\n')) ASSERT_LE(line.size(), 998 + 1) << line.left(60).constData();

        GPtr<GMimeMessage> parsed = parseMail(raw);
        ASSERT_TRUE(parsed);
        // Parsing joins and decodes the header again, so the 3000 letters must come back with no
        // blank added where the line was broken.
        EXPECT_EQ(QString::fromUtf8(g_mime_message_get_subject(parsed.get())), c.subject);
        const QList<Leaf> leaves = leavesOf(parsed.get());
        ASSERT_FALSE(leaves.isEmpty());
        if (c.encoding) {
            // No Content-Transfer-Encoding header means 7bit.
            const char* sent = g_mime_content_encoding_to_string(g_mime_part_get_content_encoding(GMIME_PART(leaves[0].object)));
            EXPECT_STREQ(sent ? sent : "7bit", c.encoding);
        }
        for (const Leaf& leaf : leaves) {
            if (leaf.type == QLatin1String("text/plain") && leaf.parentType != QLatin1String("multipart/mixed")) {
                EXPECT_EQ(llegado(leaf.object), c.text);
            } else if (leaf.type == QLatin1String("text/html")) {
                EXPECT_EQ(llegado(leaf.object), c.html);
            } else if (c.attachment && leaf.type != QLatin1String("text/plain")) {
                EXPECT_EQ(QString::fromUtf8(g_mime_part_get_filename(GMIME_PART(leaf.object))), nombreLargo);
            }
        }
        // Each address has one @, so this expects 100 recipients for the long list and 1 in the
        // other cases.
        EXPECT_EQ(mails.first().rcptTos.size(), c.to.count(u'@'));
    }
}

// Once the whole message went, an answer that never comes (the wait passing, the connection
// closed, the caller stopping the wait) is no send that did not happen: the server has it here,
// and the result says it may.
TEST_F(SmtpSenderTest, SinRespuestaTrasElMensajeEnteroElServidorPuedeHaberloRecibido) {
    struct Caso {
        const char* nombre;
        bool retener;  // the server holds its answer (released once the client gave up)
        bool cortar;   // it closes the connection instead of answering
        bool parar;    // the caller stops the wait
        const char* dice;
    };
    const Caso casos[] = {
        {"la espera pasa", true, false, false, "no respondió en 2 segundos"},
        {"la conexión se corta", false, true, false, "se perdió la conexión"},
        {"el programa deja de esperar", true, false, true, "se detuvo la espera"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.retener) server_->holdData();
        server_->dropAfterData(c.cortar);
        SmtpAccount cuenta = account(server_->starttlsPort());
        // The stopped case gets a long wait so that the time limit cannot end it first. The others
        // use 2 seconds, the number that the expected text of the first case names.
        cuenta.timeoutSeconds = c.parar ? 20 : 2;
        SmtpSender::Stop parar;
        SendResult result;
        // Sending blocks until it has a result, so it runs in its own thread while this one
        // watches the server and asks for the stop. The thread writes result, which is read only
        // after join().
        std::thread envio([&] { result = SmtpSender().send(cuenta, simpleMessage(), &parar); });
        if (c.parar) {
            // The stop must come once the server holds the whole message; sooner, it could
            // interrupt the sending itself, which is a different outcome. This is an EXPECT
            // because an ASSERT would return with the thread still joinable, and destroying it
            // then ends the program.
            EXPECT_TRUE(esperarQue([] { return server_->dataHeld(); }, 10000));
            parar.request();
        }
        // The client has to give up before the answer is released, or it could still receive it
        // and report success.
        envio.join();
        server_->releaseData();
        // The server is shared, so the switch is turned off for the tests that follow.
        server_->dropAfterData(false);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorNumber, SmtpErrors::MaybeDelivered) << result.errorText.toStdString();
        EXPECT_TRUE(result.errorText.contains("recibió el mensaje completo pero no confirmó su recepción"))
            << result.errorText.toStdString();
        EXPECT_TRUE(result.errorText.contains(QString::fromUtf8(c.dice))) << result.errorText.toStdString();
        EXPECT_TRUE(result.errorText.endsWith("puede haberlo recibido."));
        QList<ReceivedMail> recibidos;
        // A held mail may be recorded only after the release, so this polls. Taking empties the
        // server's list, and adding each batch to recibidos keeps what an earlier poll found.
        EXPECT_TRUE(esperarQue([&] { return !(recibidos += server_->takeReceived()).isEmpty(); }, 10000));
        EXPECT_EQ(recibidos.size(), 1);
    }
}

}  // namespace
