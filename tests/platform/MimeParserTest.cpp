#include <QFile>
#include <gtest/gtest.h>

#include "mailin/MailAttachment.h"
#include "mailin/MailIdentifiers.h"
#include "mailin/MimeParser.h"

namespace {

QByteArray sample(const char* name) {
    QFile f(QStringLiteral(BUZON_TEST_DATA "/mail/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(MimeParser, UnMensajeAdjuntoEsUnElementoIncrustadoYLosNombresNoSeMezclan) {
    const ParsedMessage m = MimeParser::parse(sample("attached_message_and_duplicate_names.eml"));
    ASSERT_TRUE(m.usable) << m.problem.toStdString();
    EXPECT_EQ(m.htmlBody, QStringLiteral("<p>Reenvío el pedido.</p>"));
    EXPECT_EQ(m.textBody, QString());
    ASSERT_EQ(m.attachments.size(), 3);
    EXPECT_EQ(m.attachments[0].fileName(), QStringLiteral("foto.jpg"));
    EXPECT_EQ(m.attachments[1].fileName(), QStringLiteral("FOTO (2).jpg"));  // names compare ignoring case
    EXPECT_EQ(m.attachments[1].data(), QByteArray::fromBase64("/9j/4AAR"));
    const MailAttachment& inner = m.attachments[2];
    EXPECT_EQ(inner.kind(), MailAttachment::Kind::EmbeddedItem);
    EXPECT_EQ(inner.fileName(), QStringLiteral("Pedido original.eml"));
    EXPECT_TRUE(inner.data().contains("Quiero 3 cajas."));
    EXPECT_TRUE(inner.data().contains("Subject: Pedido original"));
}

// Text whose charset is missing, wrong or unknown is never lost.
TEST(MimeParser, DecodificaElTextoSeaCualSeaSuJuegoDeCaracteres) {
    struct Case {
        const char* name;
        QByteArray message;
        QString subject;
        QString text;
    };
    const std::vector<Case> cases = {
        {"8 bits sin charset en el encabezado (Windows-1252)",
         "From: a@b.com\r\nSubject: Recepci\xf3n\r\n\r\nok\r\n", QStringLiteral("Recepción"), QStringLiteral("ok\n")},
        {"8 bits sin charset en el encabezado (UTF-8)",
         "From: a@b.com\r\nSubject: Recepci\xc3\xb3n\r\n\r\nok\r\n", QStringLiteral("Recepción"), QStringLiteral("ok\n")},
        {"charset desconocido con UTF-8",
         "From: a@b.com\r\nSubject: x\r\nContent-Type: text/plain; charset=x-inventado\r\n\r\nca\xc3\xb1o\r\n",
         QStringLiteral("x"), QStringLiteral("caño\n")},
        {"declara UTF-8 pero es Windows-1252",
         "From: a@b.com\r\nSubject: x\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nca\xf1o\r\n", QStringLiteral("x"),
         QStringLiteral("caño\n")},
        {"ISO-8859-15 declarado", "From: a@b.com\r\nSubject: x\r\nContent-Type: text/plain; charset=iso-8859-15\r\n\r\n\xa4 5\r\n",
         QStringLiteral("x"), QStringLiteral("€ 5\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedMessage m = MimeParser::parse(c.message);
        ASSERT_TRUE(m.usable);
        EXPECT_EQ(m.subject, c.subject);
        EXPECT_EQ(m.textBody, c.text);
    }
}

TEST(MimeParser, UnMensajeSinEncabezadosNoEsUtilizable) {
    for (const QByteArray& raw : {QByteArray(), sample("broken_no_headers.eml"), QByteArray("solo texto\r\nsin encabezados\r\n")}) {
        const ParsedMessage m = MimeParser::parse(raw);
        EXPECT_FALSE(m.usable);
        EXPECT_FALSE(m.problem.isEmpty());
    }
}

TEST(MailAttachment, LosNombresSeReducenAUnNombreSimple) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("../../x"), QStringLiteral("x")},
        {QStringLiteral("/etc/x"), QStringLiteral("x")},
        {QStringLiteral("C:\\Users\\ana\\informe.doc"), QStringLiteral("informe.doc")},
        {QStringLiteral("mal\nnombre.txt"), QStringLiteral("malnombre.txt")},
        {QStringLiteral(".bashrc"), QStringLiteral("bashrc")},
        {QStringLiteral("carpeta/.."), QStringLiteral("carpeta")},
        {QStringLiteral("factura\u202Efdp.exe"), QStringLiteral("facturafdp.exe")},  // no disguised extension
        {QStringLiteral("¿qué?.pdf "), QStringLiteral("¿qué_.pdf")},
        {QStringLiteral("..."), QStringLiteral("adjunto")},
        {QString(), QStringLiteral("adjunto")},
        {QString(300, u'a') + QStringLiteral(".pdf"), QString(251, u'a') + QStringLiteral(".pdf")},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(MailAttachment::plainFileName(name), expected) << name.toStdString();
}

TEST(MailIdentifiers, LaConversacionEsLaRaizDelHilo) {
    const QString root = MailIdentifiers::conversationId({}, {}, QStringLiteral("raiz@x"), QStringLiteral("i1"));
    EXPECT_EQ(MailIdentifiers::conversationId({QStringLiteral("<raiz@x>"), QStringLiteral("<medio@x>")},
                                              QStringLiteral("medio@x"), QStringLiteral("hoja@x"), QStringLiteral("i3")),
              root);
    EXPECT_EQ(MailIdentifiers::conversationId({}, QStringLiteral("<raiz@x>"), QStringLiteral("resp@x"), QStringLiteral("i2")),
              root);
    EXPECT_NE(MailIdentifiers::conversationId({}, {}, QStringLiteral("otra@x"), QStringLiteral("i4")), root);
    // Without any Message-ID each item is a conversation of its own.
    EXPECT_NE(MailIdentifiers::conversationId({}, {}, {}, QStringLiteral("i5")),
              MailIdentifiers::conversationId({}, {}, {}, QStringLiteral("i6")));
    EXPECT_EQ(MailIdentifiers::entryId(QStringLiteral("Ventas@Empresa.com.ar"), 7, 42),
              MailIdentifiers::entryId(QStringLiteral("ventas@empresa.com.ar"), 7, 42));
}

}  // namespace
