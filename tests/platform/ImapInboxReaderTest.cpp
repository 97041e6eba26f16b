/*
 * Runs the inbox reader against a real Dovecot server started in a temporary directory. Messages
 * are delivered with a chosen arrival time, then list() returns items without their bodies, and
 * the content comes later, either when an item is asked for it or in one go through
 * fetchContents(). The tests follow that path through identifiers, date ranges, attachments saved
 * to disk, damaged messages and failed connections. Several of them stop the server or close the
 * reader midway to show which data an item already holds, and check that messages stay unread.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fixtures/ClosedPort.h"
#include "fixtures/DovecotServer.h"
#include "mailin/ImapConnection.h"
#include "mailin/ImapInboxReader.h"
#include "fixtures/ScopedEnvironment.h"

namespace {

using Security = ImapAccountSettings::Security;

const QString kVentas = QStringLiteral("ventas@empresa.com.ar");
const QString kSoporte = QStringLiteral("soporte@empresa.com.ar");

// A file that cannot be opened reads as empty, so a comparison with the expected content fails
// instead of the helper stopping the test.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The subject fills both %1 places, so distinct subjects also give distinct Message-IDs. It goes
// into the header unencoded, which is why the callers pass plain ASCII words without spaces.
QByteArray shortMessage(const QString& subject) {
    return QStringLiteral("From: cliente@cliente.com.ar\r\nTo: ventas@empresa.com.ar\r\nSubject: %1\r\n"
                          "Message-ID: <%1@cliente.com.ar>\r\n\r\nTexto.\r\n")
        .arg(subject)
        .toUtf8();
}

// Lists the whole inbox: two null dates leave the range open at both ends. A failure is recorded
// here but does not stop the caller, so callers check the size before indexing. The reader is gone
// when this returns, and content asked of the items afterwards has to be fetched without it.
QList<MailItem> readAll(const ImapAccountSettings& account, ErrorInfo* error = nullptr) {
    ImapInboxReader reader(account);
    QList<MailItem> items;
    ErrorInfo e = reader.list(QDateTime(), QDateTime(), items);
    if (error) *error = e;
    EXPECT_EQ(e.number, 0) << e.description.toStdString();
    return items;
}

class ImapInboxReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        server.addUser(QStringLiteral("ventas"), QStringLiteral("clave-ventas"));
        server.addUser(QStringLiteral("soporte"), QStringLiteral("clave-soporte"));
        BUZON_REQUIRE_SERVER(server.start(), server);
    }

    // The address identifies the account, while the short name is the login and also the mailbox
    // that deliver() and maildirFlags() work on.
    ImapAccountSettings ventas() const { return server.account(kVentas, QStringLiteral("ventas")); }
    ImapAccountSettings soporte() const { return server.account(kSoporte, QStringLiteral("soporte")); }

    const QDateTime june3 = QDateTime(QDate(2024, 6, 3), QTime(9, 20));
    QTemporaryDir dir;
    // Must stay declared after dir: members are built in declaration order and this initializer
    // uses dir.path(). Destruction runs the other way round, so the server goes before its
    // directory is removed.
    DovecotServer server{dir.path() + QStringLiteral("/imap")};
};

TEST_F(ImapInboxReaderTest, LeeCadaCampoYDejaElCorreoSinLeer) {
    // Arrival times of 9:20, 10:20 and 11:20 match the order in which the items are indexed below.
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/plain_text_utf8.eml"), june3);
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/html_inline_image_and_pdf.eml"),
                       june3.addSecs(3600));
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/reply_to_plain_text.eml"),
                       june3.addSecs(7200));
    // The same first message also reached the other account.
    server.deliverFile(QStringLiteral("soporte"), QStringLiteral(BUZON_TEST_DATA "/mail/plain_text_utf8.eml"), june3);

    ImapInboxReader reader(ventas());
    ASSERT_EQ(reader.open().number, 0);
    QList<MailItem> items;
    const ErrorInfo listed = reader.list(QDateTime(), QDateTime(), items);
    ASSERT_EQ(listed.number, 0) << listed.description.toStdString();
    ASSERT_EQ(items.size(), 3);
    // This loop has to come before any body or attachment is read, because the first such access
    // fetches the content and contentFetched() would then be true.
    for (const MailItem& i : items) {
        EXPECT_FALSE(i.contentFetched()) << "a listing fetches no body";
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f-]+$")).match(i.entryId()).hasMatch()) << i.entryId().toStdString();
        EXPECT_FALSE(i.isUnusable());
    }

    const MailItem& plain = items[0];
    EXPECT_EQ(plain.receivedTime(), june3);
    EXPECT_EQ(plain.subject(), QStringLiteral("Consulta por el pedido Nº 1234 – año 2024"));
    EXPECT_EQ(plain.senderAddress(), QStringLiteral("jose@cliente.com.ar"));
    EXPECT_EQ(plain.senderName(), QStringLiteral("José Pérez"));
    EXPECT_EQ(plain.to(), QStringLiteral("Ventas <ventas@empresa.com.ar>; soporte@empresa.com.ar"));
    EXPECT_EQ(plain.cc(), QStringLiteral("Gómez, Ana <ana@cliente.com.ar>"));
    // The first access to the body, which makes the item fetch its content while the server is
    // still running. The item is const, yet it keeps the result, as the check after server.stop()
    // relies on.
    EXPECT_EQ(plain.textBody(), QStringLiteral("Hola, ¿pueden confirmar el envío?\nSaludos,\nJosé\n"));
    EXPECT_EQ(plain.htmlBody(), QString());
    EXPECT_TRUE(plain.attachments().isEmpty());

    const MailItem& html = items[1];
    EXPECT_EQ(html.receivedTime(), june3.addSecs(3600));
    EXPECT_EQ(html.subject(), QStringLiteral("Presupuesto actualizado"));
    EXPECT_EQ(html.senderName(), QStringLiteral("Compras Proveedor"));
    EXPECT_EQ(html.cc(), QString());
    EXPECT_EQ(html.textBody(), QStringLiteral("Adjuntamos el presupuesto de instalación."));
    EXPECT_TRUE(html.htmlBody().contains(QStringLiteral("<p>Adjuntamos el presupuesto de instalación.</p>")));
    // The HTML keeps its cid: reference as it came; it pairs with the contentId() of logo.png
    // below, which has no angle brackets.
    EXPECT_TRUE(html.htmlBody().contains(QStringLiteral("src=\"cid:logo@proveedor.com\"")));
    const QList<MailAttachment> attachments = html.attachments();
    ASSERT_EQ(attachments.size(), 2);
    const MailAttachment& logo = attachments[0];
    EXPECT_EQ(logo.kind(), MailAttachment::Kind::ByValue);
    EXPECT_EQ(logo.fileName(), QStringLiteral("logo.png"));
    EXPECT_EQ(logo.contentType(), QStringLiteral("image/png"));
    EXPECT_EQ(logo.contentId(), QStringLiteral("logo@proveedor.com"));
    EXPECT_TRUE(logo.isInline());
    EXPECT_TRUE(logo.data().startsWith("\x89PNG\r\n"));
    const MailAttachment& pdf = attachments[1];
    EXPECT_EQ(pdf.kind(), MailAttachment::Kind::ByValue);
    EXPECT_EQ(pdf.fileName(), QStringLiteral("presupuesto año 2024.pdf"));
    EXPECT_EQ(pdf.contentType(), QStringLiteral("application/pdf"));
    EXPECT_FALSE(pdf.isInline());
    ErrorInfo saveError;
    // An empty name makes saveTo() use the attachment's own file name. The adjuntos folder does
    // not exist yet, so saveTo() also has to create it.
    const QString saved = pdf.saveTo(dir.path() + QStringLiteral("/adjuntos"), QString(), &saveError);
    ASSERT_FALSE(saved.isEmpty()) << saveError.description.toStdString();
    EXPECT_EQ(saved, dir.path() + QStringLiteral("/adjuntos/presupuesto año 2024.pdf"));
    EXPECT_TRUE(readFile(saved).startsWith("%PDF-1.4"));
    EXPECT_TRUE(readFile(saved).endsWith("%%EOF\n"));

    const MailItem& reply = items[2];
    EXPECT_EQ(reply.subject(), QStringLiteral("RE: Consulta por el pedido"));
    EXPECT_EQ(reply.senderName(), QStringLiteral("Ana Gomez"));
    EXPECT_EQ(reply.textBody(), QStringLiteral("Confirmo la recepción.\n"));
    // The reply shares the conversation of the message it answers although its subject differs,
    // and the unrelated quote gets another one. The identifier has a fixed length of 32
    // characters.
    EXPECT_EQ(reply.conversationId(), plain.conversationId());
    EXPECT_NE(html.conversationId(), plain.conversationId());
    EXPECT_EQ(plain.conversationId().size(), 32);

    // Fetched once and kept: with the server gone the content is still there.
    server.stop();
    EXPECT_EQ(html.attachments().size(), 2);
    EXPECT_EQ(plain.textBody(), QStringLiteral("Hola, ¿pueden confirmar el envío?\nSaludos,\nJosé\n"));
    // One string per message, taken from the Maildir file names. A message that had been read
    // would carry the flag S, so three empty strings mean that neither the listing nor the fetches
    // marked anything.
    EXPECT_EQ(server.maildirFlags(QStringLiteral("ventas")), QStringList({"", "", ""}))
        << "the intake must leave every message unread";
}

TEST_F(ImapInboxReaderTest, UnPedidoTraeVariosMensajesEnterosSinMarcarlosLeidos) {
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/plain_text_utf8.eml"), june3);
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/html_inline_image_and_pdf.eml"),
                       june3.addSecs(60));
    // deliver() returns the path of the message file, which lets the test delete this one behind
    // the server's back later on.
    const QString borrado = server.deliver(QStringLiteral("ventas"), shortMessage(QStringLiteral("borrado")), june3.addSecs(120));
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/broken_no_headers.eml"), june3.addSecs(180));
    server.deliver(QStringLiteral("ventas"), shortMessage(QStringLiteral("ultimo")), june3.addSecs(240));

    ImapInboxReader reader(ventas());
    QList<MailItem> items;
    ASSERT_EQ(reader.list(QDateTime(), QDateTime(), items).number, 0);
    ASSERT_EQ(items.size(), 5);
    // The size is already known from the listing, before any content has been fetched.
    for (const MailItem& i : items) EXPECT_GT(i.size(), 0);
    // Gone from the server between the listing and the fetch: dovecot answers NIL, which is no
    // message at all: it stays unfetched and is named, and the others arrive whole.
    ASSERT_TRUE(QFile::remove(borrado));

    // The call reports an error and still delivers a partial result: of the five items, the four
    // that exist are filled in. Callers must therefore not discard the list when the error number
    // is not zero.
    const ErrorInfo e = reader.fetchContents(items);
    EXPECT_TRUE(
        e.description.startsWith(QStringLiteral("1 mensaje(s) ya no están en la bandeja de entrada de la cuenta")) &&
        e.description.endsWith(QStringLiteral(": borrado")))
        << e.description.toStdString();
    for (qsizetype i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].contentFetched(), i != 2) << i;
    // Asking the missing item alone must fail as well, not pass for an empty message. This needs
    // the server still running, so that the error comes from the missing message and not from a
    // lost connection.
    EXPECT_NE(items[2].fetchContent().number, 0);
    server.stop();  // what was fetched is kept
    EXPECT_EQ(items[0].textBody(), QStringLiteral("Hola, ¿pueden confirmar el envío?\nSaludos,\nJosé\n"));
    EXPECT_EQ(items[1].attachments().size(), 2);
    // Damaged is not the same as missing: this item was fetched, as the loop above checked, and is
    // unusable only because of what it contains.
    EXPECT_TRUE(items[3].isUnusable());
    EXPECT_EQ(items[4].textBody(), QStringLiteral("Texto.\n"));
    // Four entries, not five, since the deleted message no longer has a file.
    EXPECT_EQ(server.maildirFlags(QStringLiteral("ventas")), QStringList({"", "", "", ""}))
        << "the intake must leave every message unread";
}

TEST_F(ImapInboxReaderTest, LosIdentificadoresSonEstablesYDifierenEntreCuentas) {
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/plain_text_utf8.eml"), june3);
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/reply_to_plain_text.eml"),
                       june3.addSecs(60));
    server.deliverFile(QStringLiteral("soporte"), QStringLiteral(BUZON_TEST_DATA "/mail/plain_text_utf8.eml"), june3);

    // Two separate readers, each with its own connection, so equal identifiers cannot come from
    // state kept inside one reader.
    const QList<MailItem> first = readAll(ventas());
    const QList<MailItem> second = readAll(ventas());
    const QList<MailItem> other = readAll(soporte());
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(second.size(), 2);
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(first[0].entryId(), second[0].entryId());
    EXPECT_EQ(first[1].entryId(), second[1].entryId());
    EXPECT_NE(first[0].entryId(), first[1].entryId());
    // Both mailboxes gave the message UID 1; the account keeps the keys apart.
    EXPECT_NE(other[0].entryId(), first[0].entryId());
    // The conversation, unlike the entry identifier, does not depend on the account: the same
    // message in two mailboxes belongs to one conversation.
    EXPECT_EQ(other[0].conversationId(), first[0].conversationId());

    // An item asked for its content after its reader closed the connection opens a new one.
    ImapInboxReader reader(ventas());
    QList<MailItem> items;
    ASSERT_EQ(reader.list(QDateTime(), QDateTime(), items).number, 0);
    reader.close();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].entryId(), first[1].entryId());
    EXPECT_EQ(items[1].textBody(), QStringLiteral("Confirmo la recepción.\n"));
}

TEST_F(ImapInboxReaderTest, ElRangoDeFechasDevuelveSoloLosMensajesRecibidosEnEl) {
    const QDate day(2024, 6, 10);
    struct Case {
        const char* subject;
        QDateTime received;
        bool inside;
    };
    // Both ends of the range count as inside: 00:00:01 and 23:59:59 are returned, while the
    // midnight one second before and the one after are not. IMAP's SINCE and BEFORE criteria
    // compare whole days, so a search by date alone would also let medianoche-justa through; the
    // exact time has to be compared too.
    const std::vector<Case> cases = {
        {"anteayer", QDateTime(day.addDays(-2), QTime(12, 0)), false},
        {"ayer-ultimo-segundo", QDateTime(day.addDays(-1), QTime(23, 59, 59)), false},
        {"medianoche-justa", QDateTime(day, QTime(0, 0, 0)), false},
        {"primer-segundo", QDateTime(day, QTime(0, 0, 1)), true},
        {"mediodia", QDateTime(day, QTime(12, 0)), true},
        {"ultimo-segundo", QDateTime(day, QTime(23, 59, 59)), true},
        {"manana", QDateTime(day.addDays(1), QTime(0, 0, 0)), false},
    };
    for (const Case& c : cases) server.deliver(QStringLiteral("ventas"), shortMessage(QLatin1String(c.subject)), c.received);

    ImapInboxReader reader(ventas());
    QList<MailItem> items;
    ASSERT_EQ(reader.list(QDateTime(day, QTime(0, 0, 1)), QDateTime(day, QTime(23, 59, 59)), items).number, 0);
    QStringList got;
    for (const MailItem& i : items) got << i.subject();
    // Built in table order, which is chronological, so the comparison checks the order of the
    // listing as well as its members.
    QStringList expected;
    for (const Case& c : cases)
        if (c.inside) expected << QLatin1String(c.subject);
    EXPECT_EQ(got, expected);
}

TEST_F(ImapInboxReaderTest, NombresDeAdjuntosHostilesSeGuardanDentroDeLaCarpeta) {
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/hostile_attachment_names.eml"), june3);
    const QList<MailItem> items = readAll(ventas());
    ASSERT_EQ(items.size(), 1);
    const QList<MailAttachment> attachments = items[0].attachments();

    QStringList names;
    for (const MailAttachment& a : attachments) names << a.fileName();
    // The names are already reduced when the message is read: none contains a path separator, and
    // no two are equal, so attachments of one message do not overwrite each other.
    EXPECT_EQ(names, QStringList({"x", "x (2)", "malnombre.txt", "adjunto"}));

    const QString outer = dir.path() + QStringLiteral("/a/b");
    const QString folder = outer + QStringLiteral("/adjuntos");
    // A link planted in the folder must not carry an attachment outside it.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString victim = dir.path() + QStringLiteral("/victima.txt");
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("intacto");
    v.close();
    // The link has the name of the first attachment. Writing through it would replace the text of
    // victima.txt, which lies outside the folder.
    ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("/x")));

    // In the same order as the names above, so each saved file is matched to its own attachment.
    // The comparison trims surrounding white space.
    const QList<QByteArray> contents = {"uno", "dos", "tres", "cuatro"};
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        ErrorInfo e;
        const QString path = attachments[i].saveTo(folder, QString(), &e);
        ASSERT_FALSE(path.isEmpty()) << e.description.toStdString();
        // The exact name is left open, since saveTo() may choose another one when the name is
        // taken. What counts is that the file lies directly in the folder and is a regular entry,
        // not a link.
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(readFile(path).trimmed(), contents[i]);
    }
    // A name the caller builds is reduced the same way.
    EXPECT_EQ(attachments[0].saveTo(folder, QStringLiteral("../../fuera.txt")), folder + QStringLiteral("/fuera.txt"));

    EXPECT_EQ(readFile(victim), QByteArray("intacto"));
    // Looks for anything written above the folder. From a/b/adjuntos, a name starting with ../
    // would land in b and ../../fuera.txt would land in a, so both levels are listed, hidden files
    // included, and each may hold only the directory made by the test.
    EXPECT_EQ(QDir(outer).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList({"adjuntos"}));
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/a")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"b"}));
}

TEST_F(ImapInboxReaderTest, UnMensajeRotoEsInutilizableYLosOtrosSeLeen) {
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/plain_text_utf8.eml"), june3);
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/broken_no_headers.eml"),
                       june3.addSecs(60));
    server.deliverFile(QStringLiteral("ventas"), QStringLiteral(BUZON_TEST_DATA "/mail/reply_to_plain_text.eml"),
                       june3.addSecs(120));
    const QList<MailItem> items = readAll(ventas());
    ASSERT_EQ(items.size(), 3);
    // Whether a message can be read is found when it is fetched; its text is kept as it came.
    EXPECT_EQ(items[1].fetchContent().number, 0);
    EXPECT_FALSE(items[0].isUnusable());
    EXPECT_TRUE(items[1].isUnusable());
    EXPECT_FALSE(items[1].unusableReason().isEmpty());
    // Being unusable does not lose the text: fetchContent() reports success, and the body still
    // holds the message down to its last line so that a person can read it.
    EXPECT_TRUE(items[1].textBody().endsWith(QStringLiteral(" quedo cortado al copiarlo\n")))
        << items[1].textBody().toStdString();
    EXPECT_TRUE(items[1].attachments().isEmpty());
    EXPECT_FALSE(items[2].isUnusable());
    EXPECT_EQ(items[0].textBody(), QStringLiteral("Hola, ¿pueden confirmar el envío?\nSaludos,\nJosé\n"));
    EXPECT_EQ(items[2].textBody(), QStringLiteral("Confirmo la recepción.\n"));
}

// A server that offers no TLS must not get the password of an account set to TLS: no falling
// back to a plain login.
TEST_F(ImapInboxReaderTest, UnaCuentaConTlsNuncaCaeAUnInicioDeSesionSinCifrar) {
    server.deliver(QStringLiteral("ventas"), shortMessage(QStringLiteral("en-claro")), june3);
    // The text expected in each error names the security that could not be obtained, which tells
    // these failures apart from a refused connection or a rejected password.
    const std::pair<Security, const char*> cases[] = {{Security::StartTls, "STARTTLS"}, {Security::Ssl, "segura"}};
    for (const auto& [security, expectedText] : cases) {
        SCOPED_TRACE(expectedText);
        ImapAccountSettings account = ventas();
        account.security = security;
        // Aims the TLS attempts at the port of the running server, so they fail on the missing
        // encryption and not because nobody is listening.
        account.port = server.port();
        ImapInboxReader reader(account);
        QList<MailItem> items;
        const ErrorInfo e = reader.list(QDateTime(), QDateTime(), items);
        EXPECT_EQ(e.number, ImapConnection::ErrorNumber);
        EXPECT_TRUE(e.description.contains(QLatin1String(expectedText))) << e.description.toStdString();
        EXPECT_TRUE(items.isEmpty());
    }
    // Checked after both attempts. The absence of this text proves something only because the
    // plain login below does put the same text in the log.
    EXPECT_FALSE(server.log().contains(QLatin1String("user=<ventas>"))) << server.log().toStdString();

    // Only the account's own setting gives the plain connection.
    EXPECT_EQ(readAll(ventas()).size(), 1);
    EXPECT_TRUE(server.log().contains(QLatin1String("user=<ventas>"))) << server.log().toStdString();
}

// TLS with the certificate verified, and what comes back when the account cannot be read.
TEST(ImapInboxReaderConexion, VerificaCertificadosEInformaLasFallasEnCastellano) {
    QTemporaryDir dir;
    DovecotServer server(dir.path() + QStringLiteral("/imap"));
    server.addUser(QStringLiteral("ventas"), QStringLiteral("clave-ventas"));
    // Started with TLS, which the fixture's server does not offer; that is why this test builds
    // its own server and does not use the fixture.
    BUZON_REQUIRE_SERVER(server.start(true), server);
    server.deliver(QStringLiteral("ventas"), shortMessage(QStringLiteral("seguro")), QDateTime::currentDateTime());

    struct Case {
        const char* name;
        Security security;
        bool trustTestCertificate;
        QString password;  // empty: the right one
        quint16 port;      // 0: the server's port for the security
        const char* expectedText;  // nullptr: reads the message
    };
    const ClosedPort closed;
    const quint16 closedPort = closed.port();
    // The first two cases must read the message, and the rest must fail with a recognizable text.
    // The untrusted cases differ from them only in the missing CA file, so certificate checking
    // alone explains the different result.
    const std::vector<Case> cases = {
        {"TLS desde el inicio", Security::Ssl, true, {}, 0, nullptr},
        {"STARTTLS", Security::StartTls, true, {}, 0, nullptr},
        {"certificado no confiable", Security::Ssl, false, {}, 0, "certificado"},
        {"STARTTLS con certificado no confiable", Security::StartTls, false, {}, 0, "certificado"},
        {"servidor ausente", Security::None, true, {}, closedPort, "No se pudo conectar"},
        // Last: dovecot slows down logins from an address after a failed one.
        {"clave equivocada", Security::StartTls, true, QStringLiteral("clave-muy-equivocada"), 0, "rechazó el usuario o la clave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment env;
        // Both branches act on the variable, so no case depends on a value inherited from the
        // shell or left by the case before.
        if (c.trustTestCertificate) env.set("BUZON_CA_FILE", server.caFile().toUtf8());
        else env.unset("BUZON_CA_FILE");
        ImapAccountSettings account = server.account(kVentas, QStringLiteral("ventas"), c.security);
        if (!c.password.isEmpty()) account.password = c.password;
        // Replaces the port that server.account() chose for the security; 0 leaves that choice
        // alone.
        if (c.port) account.port = c.port;

        ImapInboxReader reader(account);
        QList<MailItem> items;
        const ErrorInfo e = reader.list(QDateTime(), QDateTime(), items);
        if (!c.expectedText) {
            ASSERT_EQ(e.number, 0) << e.description.toStdString();
            ASSERT_EQ(items.size(), 1);
            // Reading the body as well shows that the fetch works over the encrypted connection,
            // not just the listing.
            EXPECT_EQ(items[0].textBody(), QStringLiteral("Texto.\n"));
            continue;
        }
        EXPECT_EQ(e.number, ImapConnection::ErrorNumber);
        // Decoded as UTF-8 because of the accent in "rechazó"; read as Latin-1 it would turn into
        // two characters and never match.
        EXPECT_TRUE(e.description.contains(QString::fromUtf8(c.expectedText))) << e.description.toStdString();
        // The whole password is searched for, so the ordinary word "clave" in the rejection
        // message does not count as a leak.
        EXPECT_FALSE(e.description.contains(account.password)) << e.description.toStdString();
        EXPECT_TRUE(items.isEmpty());
    }
}

// No server is started here. The exact text shows that the folder itself is what gets refused: a
// failed connection would give a different description. The message names both the account and the
// folder asked for.
TEST(ImapInboxReaderConexion, SoloSePuedeAbrirLaBandejaDeEntrada) {
    ImapAccountSettings account;
    account.account = kVentas;
    account.server = QStringLiteral("127.0.0.1");
    const ErrorInfo e = ImapInboxReader(account).open(QStringLiteral("Elementos enviados"));
    EXPECT_EQ(e.number, ImapConnection::ErrorNumber);
    EXPECT_EQ(e.description, QStringLiteral("La cuenta ventas@empresa.com.ar no tiene la carpeta Elementos enviados."));
}

}  // namespace
