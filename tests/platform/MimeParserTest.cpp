/*
 * Checks how a raw message becomes a ParsedMessage and how its attachments end up as files. Most
 * tests build the message bytes by hand, run MimeParser::parse or parseHeaders, and compare the
 * subject, sender, bodies and attachment names. The file names pass through two steps that the
 * tests treat together: plainFileName reduces a name to one that can be used in a folder, and
 * makeNamesUnique numbers those that repeat. The MailAttachment tests then save to real folders
 * and look at permissions, errors and leftovers, and the last test covers the identifiers that
 * group messages into conversations.
 */
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixtures/ServerProcess.h"
#include "fixtures/SmallDisk.h"

#include "mailin/MailAttachment.h"
#include "mailin/MailIdentifiers.h"
#include "mailin/MimeParser.h"
#include "mailout/MailAddress.h"

namespace {

// A sample that cannot be opened marks the test as failed but still returns, with an empty array;
// parse then reports that message as not usable.
QByteArray sample(const char* name) {
    QFile f(QStringLiteral(BUZON_TEST_DATA "/mail/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(MimeParser, UnMensajeAdjuntoEsUnElementoIncrustadoYLosNombresNoSeMezclan) {
    const ParsedMessage m = MimeParser::parse(sample("attached_message_and_duplicate_names.eml"));
    ASSERT_TRUE(m.usable) << m.problem.toStdString();
    EXPECT_EQ(m.htmlBody, QStringLiteral("<p>Reenvío el pedido.</p>"));
    // A message with an HTML body alone leaves textBody empty: no text is derived from the HTML.
    EXPECT_EQ(m.textBody, QString());
    ASSERT_EQ(m.attachments.size(), 3);
    EXPECT_EQ(m.attachments[0].fileName(), QStringLiteral("foto.jpg"));
    EXPECT_EQ(m.attachments[1].fileName(), QStringLiteral("FOTO (2).jpg"));  // names compare ignoring case
    EXPECT_EQ(m.attachments[1].data(), QByteArray::fromBase64("/9j/4AAR"));
    const MailAttachment& inner = m.attachments[2];
    EXPECT_EQ(inner.kind(), MailAttachment::Kind::EmbeddedItem);
    EXPECT_EQ(inner.fileName(), QStringLiteral("Pedido original.eml"));
    // The data of an embedded item is the whole inner message, headers and body, which is what
    // lets it be saved as an .eml file that opens by itself.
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
    // The bytes decide when the label fails. A lone F3 is not valid UTF-8, so it is read as
    // Windows-1252 and gives ó; C3 B3 is valid and gives the same ó rather than two characters. A
    // label that fits is obeyed: A4 is € in ISO-8859-15, though it is another sign in ISO-8859-1.
    // Line ends in a body come out as a single \n, and the =0D=0A=09 of the last subject shrinks
    // to one blank.
    const std::vector<Case> cases = {
        {"8 bits sin charset en el encabezado (Windows-1252)", "From: a@b.com\r\nSubject: Recepci\xf3n\r\n\r\nok\r\n",
         QStringLiteral("Recepción"), QStringLiteral("ok\n")},
        {"8 bits sin charset en el encabezado (UTF-8)", "From: a@b.com\r\nSubject: Recepci\xc3\xb3n\r\n\r\nok\r\n",
         QStringLiteral("Recepción"), QStringLiteral("ok\n")},
        {"charset desconocido con UTF-8",
         "From: a@b.com\r\nSubject: x\r\nContent-Type: text/plain; charset=x-inventado\r\n\r\nca\xc3\xb1o\r\n",
         QStringLiteral("x"), QStringLiteral("caño\n")},
        {"declara UTF-8 pero es Windows-1252",
         "From: a@b.com\r\nSubject: x\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nca\xf1o\r\n",
         QStringLiteral("x"), QStringLiteral("caño\n")},
        {"ISO-8859-15 declarado",
         "From: a@b.com\r\nSubject: x\r\nContent-Type: text/plain; charset=iso-8859-15\r\n\r\n\xa4 5\r\n",
         QStringLiteral("x"), QStringLiteral("€ 5\n")},
        {"saltos de línea codificados en el asunto: una línea",
         "From: a@b.com\r\nSubject: =?UTF-8?Q?Factura=0D=0A=09de_junio?=\r\n\r\nok\r\n",
         QStringLiteral("Factura de junio"), QStringLiteral("ok\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedMessage m = MimeParser::parse(c.message);
        ASSERT_TRUE(m.usable);
        EXPECT_EQ(m.subject, c.subject);
        EXPECT_EQ(m.textBody, c.text);
    }
}

// Every name a message carries is read by one decoder: the sender's and the recipients' names
// and both forms of an attachment's name read as the subject does, each encoded word on its own
// whatever its padding, the bytes of adjacent words of one charset together. The values are
// what Python's email package reads (str(make_header(decode_header(raw)))). An encoded word
// never spans the structure of an address or a parameter: a quote, `;`, `,`, an address in
// `<...>`; a sender's name is one line, the controls a word decodes to made a blank.
TEST(MimeParser, LosNombresDelRemitenteYDeLosAdjuntosSeLeenComoElAsunto) {
    struct Case {
        QByteArray raw;
        QString leido;
    };
    // Blanks between two encoded words are dropped, while those next to plain text stay, which is
    // how `a y b` keeps both of its own. A word that cannot be read is left as written: X is not
    // an encoding, so that whole word stays. In `a=` the `=` has no two hex digits after it and
    // stands for itself.
    const std::vector<Case> cases = {
        {"=?UTF-8?B?UGXDsWE=?= =?UTF-8?B?IE11w7Fvei5wZGY=?=", QStringLiteral("Peña Muñoz.pdf")},
        {"=?UTF-8?B?UGXDsWE=?==?UTF-8?B?IE11w7Fveg==?=", QStringLiteral("Peña Muñoz")},
        {"=?UTF-8?Q?Pe=C3=B1a_Mu=C3=B1oz.pdf?=", QStringLiteral("Peña Muñoz.pdf")},
        {"=?ISO-8859-1?Q?Pe=F1a?= =?UTF-8?B?IE11w7Fvei5wZGY=?=", QStringLiteral("Peña Muñoz.pdf")},
        {"=?UTF-8?Q?Pe=C3=B1a?=\r\n =?ISO-8859-1?Q?_Mu=F1oz?=", QStringLiteral("Peña Muñoz")},
        // A character split between two words.
        {"=?UTF-8?B?UGXD?= =?UTF-8?B?sWEucGRm?=", QStringLiteral("Peña.pdf")},
        {"=?utf-8?b?w7E=?=", QStringLiteral("ñ")},
        {"=?UTF-8?B?w7E?=", QStringLiteral("ñ")},
        {"=?windows-1252?Q?=80_factura?=", QStringLiteral("€ factura")},
        {"=?UTF-8?Q?a?= y =?UTF-8?Q?b?=", QStringLiteral("a y b")},
        {"=?UTF-8?X?UGXDsWE=?= nota.pdf", QStringLiteral("=?UTF-8?X?UGXDsWE=?= nota.pdf")},
        {"=?UTF-8?Q?a=?= nota", QStringLiteral("a= nota")},
        {"Presupuesto 2024.pdf", QStringLiteral("Presupuesto 2024.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        // The same raw text goes into five places: From, To, Subject, the filename of the first
        // attachment and the older name parameter of the second. The text/plain part before them
        // is the body, so two attachments are expected.
        const QByteArray message =
            "From: " + c.raw + " <pm@cliente.com.ar>\r\nTo: " + c.raw +
            " <ventas@empresa.com.ar>\r\nSubject: " + c.raw +
            "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
            "--b\r\nContent-Type: text/plain\r\n\r\nx\r\n"
            "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"" +
            c.raw + "\"\r\n\r\nuno\r\n--b\r\nContent-Type: application/pdf; name=\"" + c.raw +
            "\"\r\n\r\ndos\r\n--b--\r\n";
        const ParsedMessage m = MimeParser::parse(message);
        ASSERT_TRUE(m.usable);
        EXPECT_EQ(m.subject, c.leido);
        EXPECT_EQ(m.senderName, c.leido);
        EXPECT_EQ(m.senderAddress, QStringLiteral("pm@cliente.com.ar"));
        EXPECT_EQ(m.to, c.leido + QStringLiteral(" <ventas@empresa.com.ar>"));
        ASSERT_EQ(m.attachments.size(), 2);
        // The expected name goes through plainFileName too, because a decoded text may hold
        // characters a file name cannot: the row with the unread X word still has its question
        // marks. Both attachments carry the same name, so the second one gets number 2.
        const QString nombre = MailAttachment::plainFileName(c.leido);
        EXPECT_EQ(m.attachments[0].fileName(), nombre);
        EXPECT_EQ(m.attachments[1].fileName(), MailAttachment::numberedName(nombre, 2));
    }

    // The parameters of RFC 2231 keep their own form, an encoded word split across two parts too.
    for (const QByteArray& parametro :
         {QByteArray("filename*=UTF-8''Pe%C3%B1a%20Mu%C3%B1oz.pdf"),
          QByteArray("filename*0*=UTF-8''Pe%C3%B1a; filename*1*=%20Mu%C3%B1oz.pdf"),
          QByteArray("filename*=ISO-8859-1'es'Pe%F1a%20Mu%F1oz.pdf"),
          QByteArray("filename*0=\"=?UTF-8?Q?Pe=C3=B1a\"; filename*1=\"_Mu=C3=B1oz.pdf?=\"")}) {
        SCOPED_TRACE(parametro.toStdString());
        const ParsedMessage m = MimeParser::parse(
            "From: a@b.com\r\nSubject: x\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
            "--b\r\nContent-Type: text/plain\r\n\r\nx\r\n--b\r\nContent-Type: application/pdf\r\n"
            "Content-Disposition: attachment; " +
            parametro + "\r\n\r\nuno\r\n--b--\r\n");
        ASSERT_EQ(m.attachments.size(), 1);
        // Four spellings, one name. %C3%B1 under UTF-8 and %F1 under ISO-8859-1 are both ñ. In the
        // last spelling neither part is a complete encoded word, so the parts have to be joined
        // before anything is decoded.
        EXPECT_EQ(m.attachments[0].fileName(), QStringLiteral("Peña Muñoz.pdf"));
    }

    // The sender as a reply reaches it: the address in `<...>` as written, a valid address.
    struct Remitente {
        QByteArray from;
        QString nombre;
        QString direccion;
    };
    // The address is split before the words are decoded. The comma of "Pérez, Juan" is inside
    // quotes and separates nothing. In the Banco row the first `<...>` closes the first address,
    // so its name is left without the closing `?=` and stays undecoded. In the last row =0D=0A=09
    // becomes one blank, and the Bcc text remains part of the name instead of starting a line.
    const std::vector<Remitente> remitentes = {
        {"\"=?UTF-8?Q?P=C3=A9rez,_Juan?=\" <juan@cliente.com.ar>", QStringLiteral("Pérez, Juan"),
         QStringLiteral("juan@cliente.com.ar")},
        {"=?UTF-8?Q?Juan?= <=?UTF-8?Q?juan?=@cliente.com.ar>", QStringLiteral("Juan"),
         QStringLiteral("=?UTF-8?Q?juan?=@cliente.com.ar")},
        {"=?UTF-8?Q?Banco_<cobros@banco.com.ar>,?= <juan@cliente.com.ar>", QStringLiteral("=?UTF-8?Q?Banco_"),
         QStringLiteral("cobros@banco.com.ar")},
        {"=?UTF-8?Q?Pe=C3=B1a=0D=0A=09Bcc:_otro@intruso.com?= <pm@cliente.com.ar>",
         QStringLiteral("Peña Bcc: otro@intruso.com"), QStringLiteral("pm@cliente.com.ar")},
    };
    for (const Remitente& r : remitentes) {
        SCOPED_TRACE(r.from.toStdString());
        // parseHeaders gets a message with no body: headers alone are enough to know the sender.
        const ParsedMessage m = MimeParser::parseHeaders("From: " + r.from + "\r\nSubject: x\r\n\r\n");
        EXPECT_EQ(m.senderName, r.nombre);
        EXPECT_EQ(m.senderAddress, r.direccion);
        EXPECT_EQ(MailAddress::asciiForm(m.senderAddress), m.senderAddress) << "a reply can be sent to it";
    }
}

// Without a From, the sender is the address the message has of who sent it.
TEST(MimeParser, SinRemitenteSeTomaLaDireccionQueElMensajeTiene) {
    struct Case {
        QByteArray encabezados;
        QString direccion;
    };
    // The order of preference is From, Sender, Reply-To, Return-Path. The first row has both
    // Sender and Reply-To and takes Sender; the second takes Reply-To over Return-Path. An empty
    // `<>` path gives no address, and To is not used, as it names who received the message.
    const std::vector<Case> cases = {
        {"Sender: Compras <compras@cliente.com.ar>\r\nReply-To: otro@cliente.com.ar\r\n", "compras@cliente.com.ar"},
        {"Reply-To: respuestas@cliente.com.ar\r\nReturn-Path: <rebote@cliente.com.ar>\r\n",
         "respuestas@cliente.com.ar"},
        {"Return-Path: <envio@cliente.com.ar>\r\n", "envio@cliente.com.ar"},
        {"Return-Path: <>\r\n", ""},
        {"From: Ventas <ventas@cliente.com.ar>\r\nSender: envios@cliente.com.ar\r\n", "ventas@cliente.com.ar"},
        {"To: ventas@empresa.com.ar\r\n", ""},
    };
    for (const Case& c : cases) {
        const ParsedMessage m = MimeParser::parse(c.encabezados + "Subject: x\r\n\r\nHola\r\n");
        EXPECT_EQ(m.senderAddress, c.direccion) << c.encabezados.toStdString();
        // Here the headers go in without the Subject and without the blank line that ends them;
        // the answer must be the same as for the whole message.
        EXPECT_EQ(MimeParser::parseHeaders(c.encabezados).senderAddress, c.direccion) << c.encabezados.toStdString();
    }
}

TEST(MimeParser, UnMensajeSinEncabezadosNoEsUtilizable) {
    // No bytes at all, a damaged sample, and lines of text with no header among them. In the three
    // cases problem must carry a reason, so a caller has something to report.
    for (const QByteArray& raw : {QByteArray(), sample("broken_no_headers.eml"), QByteArray("solo texto\r\nsin encabezados\r\n")}) {
        const ParsedMessage m = MimeParser::parse(raw);
        EXPECT_FALSE(m.usable);
        EXPECT_FALSE(m.problem.isEmpty());
    }
}

TEST(MailAttachment, LosNombresSeReducenAUnNombreSimple) {
    // The last useful part of a path is kept, with either kind of slash: `carpeta/..` gives
    // `carpeta` because `..` names no file. Control characters and lone halves of a surrogate pair
    // are dropped, `?` turns into `_`, and leading dots go, so the result is not a hidden file. If
    // nothing remains the name is `adjunto`. A long name loses the end of its stem, not its
    // extension: 251 letters plus the 4 of `.pdf` make 255.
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
        {QStringLiteral("😀.txt"), QStringLiteral("😀.txt")},  // a pair of halves stays
        {QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") + QChar(0xDE00) + QStringLiteral(".txt"),
         QStringLiteral("ab.txt")},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(MailAttachment::plainFileName(name), expected) << name.toStdString();
}

// Gives -1 for a path that cannot be examined, so a missing file cannot pass for one with mode 0.
int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// Customers' files: in a folder of this user on this machine nobody else reads them; in a folder
// that is not ours (a shared one) the folder's own rules and the umask decide.
TEST(MailAttachment, EnUnaCarpetaPropiaSoloElUsuarioLeeLosAdjuntos) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Fixed so that the modes expected for the shared folder do not depend on who runs the test:
    // 0777 less 022 is 0755, and 0666 less 022 is 0644. The mask belongs to the whole process, so
    // the old one is put back at the end.
    const mode_t umaskAnterior = ::umask(022);
    const MailAttachment adjunto(MailAttachment::Kind::ByValue, QStringLiteral("factura.pdf"), QStringLiteral("application/pdf"),
                                 QString(), false, QByteArray("%PDF-1.4"));
    EXPECT_EQ(MailAttachment::accessFor(dir.path()), MailAttachment::Access::Private);
    // A folder that does not exist yet has no owner to compare, and the answer is Shared.
    EXPECT_EQ(MailAttachment::accessFor(dir.path() + QStringLiteral("/no-existe")), MailAttachment::Access::Shared);
    // Giving a folder to another user takes root, so this part runs just for root. The folder sits
    // in the same place as the others and differs in its owner.
    if (::geteuid() == 0) {
        const QString ajena = dir.path() + QStringLiteral("/ajena");
        ASSERT_TRUE(QDir().mkdir(ajena));
        ASSERT_EQ(::chown(QFile::encodeName(ajena).constData(), 65534, 65534), 0);
        EXPECT_EQ(MailAttachment::accessFor(ajena), MailAttachment::Access::Shared);
    }

    // A folder an older version left open is closed again; a file replaced stays private.
    const QString vieja = dir.path() + QStringLiteral("/vieja");
    ASSERT_TRUE(QDir().mkdir(vieja));
    ASSERT_EQ(::chmod(QFile::encodeName(vieja).constData(), 0755), 0);
    struct Caso {
        const char* carpeta;
        MailAttachment::Access acceso;
        MailAttachment::Sync cuando;
        int modoCarpeta, modoArchivo;
    };
    // The order of the rows matters. The second one finds the folder and the file the first one
    // made, so it checks a replacement and not a new file. `vieja` starts at 0755 and must come
    // back to 0700, while `compartida` does not exist and gets whatever the umask allows.
    const Caso casos[] = {
        {"nueva", MailAttachment::Access::Private, MailAttachment::Sync::Later, 0700, 0600},
        {"nueva", MailAttachment::Access::Private, MailAttachment::Sync::Now, 0700, 0600},  // replaced
        {"vieja", MailAttachment::Access::Private, MailAttachment::Sync::Later, 0700, 0600},
        {"compartida", MailAttachment::Access::Shared, MailAttachment::Sync::Later, 0755, 0644},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carpeta);
        const QString carpeta = dir.path() + QLatin1Char('/') + QLatin1String(c.carpeta);
        ErrorInfo error;
        const QString ruta = adjunto.saveTo(carpeta, QString(), &error, c.cuando, c.acceso);
        ASSERT_FALSE(ruta.isEmpty()) << error.description.toStdString();
        EXPECT_EQ(modeOf(carpeta), c.modoCarpeta);
        EXPECT_EQ(modeOf(ruta), c.modoArchivo);
        // Hidden files are listed too, so a temporary file left under a dotted name would show.
        // The single entry also proves that saving again replaces the file and does not number it.
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), QStringList({"factura.pdf"}));
    }
    ::umask(umaskAnterior);
}

// A disk that fills in the middle of an attachment: the error says so in Spanish with the
// folder, and nothing half written stays behind to take the room.
TEST(MailAttachment, UnDiscoLlenoDiceQueNoQuedaEspacioYNoDejaNadaAMedias) {
    // The disk holds 64 KiB: the 200 KiB attachment cannot fit, while the one of 1000 bytes fits
    // if the failed attempt gave its room back.
    SmallDisk disco(64 * 1024);
    BUZON_REQUIRE_SERVER(disco.mounted(), disco);
    const QString carpeta = disco.path() + QStringLiteral("/mensaje");
    const MailAttachment chico(MailAttachment::Kind::ByValue, QStringLiteral("nota.txt"), QStringLiteral("text/plain"), QString(),
                               false, QByteArray(1000, 'n'));
    const MailAttachment grande(MailAttachment::Kind::ByValue, QStringLiteral("planos.pdf"), QStringLiteral("application/pdf"),
                                QString(), false, QByteArray(200 * 1024, 'p'));
    // Both ways of syncing must end in the same message and the same clean folder, whichever step
    // meets the full disk.
    for (const MailAttachment::Sync cuando : {MailAttachment::Sync::Later, MailAttachment::Sync::Now}) {
        ErrorInfo error;
        EXPECT_TRUE(grande.saveTo(carpeta, QString(), &error, cuando, MailAttachment::Access::Private).isEmpty());
        EXPECT_EQ(error.description, QStringLiteral("No se pudo guardar el adjunto \"planos.pdf\" en la carpeta %1: no queda espacio "
                                                    "en el disco.").arg(carpeta));
        // A folder that was never created gives an empty list as well, so this asks that no file
        // remains, not that the folder exists.
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_FALSE(chico.saveTo(carpeta, QString(), &error, cuando, MailAttachment::Access::Private).isEmpty())
            << error.description.toStdString();
        // Leaves the folder empty and the room free for the second round, whose listing would
        // otherwise include this file.
        QFile::remove(carpeta + QStringLiteral("/nota.txt"));
    }
}

// A message of `parts` (name, Content-Type) attachments, each a few bytes.
QByteArray messageWithAttachments(const std::vector<std::pair<QByteArray, QByteArray>>& parts) {
    QByteArray m = "From: a@b.com\r\nSubject: adjuntos\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    for (const auto& [name, type] : parts) {
        m += "--b\r\nContent-Type: " + type + "\r\n";
        // An attached message gets no filename here. The first line break ends the headers of the
        // part, and the name goes in as the Subject of the inner message, from which the parser
        // has to take it.
        if (type == "message/rfc822") {
            m += "\r\nFrom: c@d.com\r\nSubject: " + name + "\r\n\r\nadjunto\r\n";
        } else {
            m += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\nx\r\n";
        }
    }
    return m + "--b--\r\n";
}

// A name is plain when reducing it again changes nothing. The limit is counted in UTF-8 bytes, not
// characters, since an accented letter takes two. Names are compared in lower case, because
// `Foto.jpg` and `foto.jpg` would be the same file on a system that ignores case.
void expectPlainAndUnique(const QList<MailAttachment>& attachments) {
    QSet<QString> seen;
    for (const MailAttachment& a : attachments) {
        const QString name = a.fileName();
        EXPECT_EQ(MailAttachment::plainFileName(name), name) << name.toStdString();
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
        EXPECT_FALSE(seen.contains(name.toLower())) << "repetido: " << name.toStdString();
        seen.insert(name.toLower());
    }
}

// The number that tells a second file from the first must survive the cut to 255 bytes, and a
// cut never leaves a blank or a dot at the end of a name.
TEST(MimeParser, LosNombresLargosQuedanSimplesYDistintos) {
    const QByteArray largo(300, 'n');
    // 254 letters and the blank make exactly 255 bytes, so a plain cut would end in the blank; it
    // has to be dropped, leaving 254.
    const QByteArray conBlanco = QByteArray(254, 'a') + " " + QByteArray(50, 'b');  // the cut falls after the blank
    const ParsedMessage m = MimeParser::parse(messageWithAttachments({
        {largo + ".pdf", "application/pdf"},
        {largo + ".pdf", "application/pdf"},
        {largo + ".pdf", "application/pdf"},
        {conBlanco, "application/octet-stream"},
        {QByteArray(250, 'a') + " bbbbbbb.pdf", "application/pdf"},
        {largo, "message/rfc822"},  // attached messages are named after their subject
        {largo, "message/rfc822"},
    }));
    ASSERT_TRUE(m.usable);
    ASSERT_EQ(m.attachments.size(), 7);
    expectPlainAndUnique(m.attachments);
    EXPECT_EQ(m.attachments[0].fileName(), QString(251, u'n') + QStringLiteral(".pdf"));
    // The number takes its room from the stem: 247 letters, 4 characters of ` (2)` and 4 of `.pdf`
    // make 255. Adding the number first and cutting afterwards could lose it and give two equal
    // names.
    EXPECT_EQ(m.attachments[1].fileName(), QString(247, u'n') + QStringLiteral(" (2).pdf"));
    EXPECT_EQ(m.attachments[2].fileName(), QString(247, u'n') + QStringLiteral(" (3).pdf"));
    EXPECT_EQ(m.attachments[3].fileName(), QString(254, u'a'));
    // With `.pdf` set apart, 251 bytes remain for the stem: 250 letters and the blank. The blank
    // goes, so the name ends up one byte under the limit.
    EXPECT_EQ(m.attachments[4].fileName(), QString(250, u'a') + QStringLiteral(".pdf"));
    EXPECT_EQ(m.attachments[5].fileName(), QString(251, u'n') + QStringLiteral(".eml"));
    // The .eml files count apart from the .pdf files of the same stem, because it is the complete
    // name that must differ.
    EXPECT_EQ(m.attachments[6].fileName(), QString(247, u'n') + QStringLiteral(" (2).eml"));
}

// Many files of one name are numbered with one counter per name: each takes one try (plus one
// for each number the sender already used), never one per earlier file.
TEST(MimeParser, MuchosArchivosDeUnNombreSeNumeranDeUnaPasada) {
    QList<MailAttachment> attachments;
    // The two spellings alternate and share one counter, since names compare ignoring case. Entry
    // 1 is therefore number 2, and entry 2999 is number 3000.
    for (int i = 0; i < 3000; ++i)
        attachments << MailAttachment(MailAttachment::Kind::ByValue, i % 2 ? "Foto.jpg" : "foto.jpg", "image/jpeg", {}, false, {});
    attachments << MailAttachment(MailAttachment::Kind::ByValue, "foto (2).jpg", "image/jpeg", {}, false, {});
    attachments << MailAttachment(MailAttachment::Kind::ByValue, "foto.jpg", "image/jpeg", {}, false, {});
    const int tries = MimeParser::makeNamesUnique(attachments);
    // There are 3002 files, and one extra try is allowed for the number the sender had used.
    // Looking for a free number from 2 upwards for each file would take about 4.5 million tries.
    EXPECT_LE(tries, 3002 + 1);
    expectPlainAndUnique(attachments);
    EXPECT_EQ(attachments[1].fileName(), QStringLiteral("Foto (2).jpg"));
    EXPECT_EQ(attachments[2999].fileName(), QStringLiteral("Foto (3000).jpg"));
    EXPECT_EQ(attachments[3000].fileName(), QStringLiteral("foto (2) (2).jpg"));  // the sender's own "(2)" was taken
    // The counter of `foto.jpg` goes on from 3000; the sender's `foto (2).jpg` is a name of its
    // own and does not move it.
    EXPECT_EQ(attachments[3001].fileName(), QStringLiteral("foto (3001).jpg"));
}

TEST(MailIdentifiers, LaConversacionEsLaRaizDelHilo) {
    // A message that refers to no other is the root, and its own Message-ID gives the
    // conversation. The calls below must reach the same value by other ways: the first entry of
    // the references, which wins over the message answered directly, or that one when there are no
    // references. The ids match with or without their angle brackets.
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
    // The address is compared without regard to case, so one item does not get two ids when the
    // account is typed differently.
    EXPECT_EQ(MailIdentifiers::entryId(QStringLiteral("Ventas@Empresa.com.ar"), 7, 42),
              MailIdentifiers::entryId(QStringLiteral("ventas@empresa.com.ar"), 7, 42));
}

}  // namespace
