// The pieces of the composition window's message: comment, body and footer, the attachment
// list, the pictures of the page, and the box each failure number shows.
#include <gtest/gtest.h>

#include "errors/ErrorInfo.h"
#include "mail_send/ArchivoDeUrl.h"
#include "mail_send/CuerpoEnvio.h"
#include "mail_send/ErroresEnvio.h"
#include "mailout/SmtpErrors.h"

namespace {

using namespace CuerpoEnvio;

// Componer gets one row for each pairing of the manual flag with kArriba or kAbajo, so a change to
// one joint shows up without hiding behind another.
TEST(CuerpoEnvioTest, ElComentarioVaArribaOAbajoYElPieAlFinal) {
    // Each expected message ends in the three breaks and Pie(), so the footer stays last even when
    // the comment goes below the body.
    const QString cola = QStringLiteral("<BR /><BR /><BR />") + Pie();
    struct Caso {
        bool manual;
        QString posicion;
        QString esperado;
    };
    // A blank becomes &nbsp;, the angle brackets become entities, and the CR LF pair gives a
    // single <br />, not two.
    const QString comentario = ComentarioHtml(QStringLiteral("Ver <adjunto>\r\nGracias"));
    EXPECT_EQ(comentario, "Ver&nbsp;&lt;adjunto&gt;<br />Gracias");
    const Caso casos[] = {
        {true, kArriba, comentario + "\r\n<HTML><BODY>Hola<BR>\nChau</BODY></HTML>" + cola},
        {true, kAbajo, "<HTML><BODY>Hola<BR>\nChau</BODY></HTML>\r\n" + comentario + cola},
        {false, kArriba, comentario + "<br /><br />Hola\nChau" + cola},
        {false, kAbajo, "Hola\nChau<br /><br />" + comentario + cola},
    };
    // A manual body is wrapped in HTML and BODY, its line ends gain a <BR>, and the comment stays
    // outside, parted by a CR LF. Otherwise the body passes through unchanged and two breaks part
    // it from the comment.
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.manual ? "manual " : "html ") + c.posicion.toStdString());
        // The comment goes in already escaped and must come out as it stands; escaping it again
        // here would turn &lt; into &amp;lt;.
        EXPECT_EQ(Componer(c.manual, c.posicion, comentario, QStringLiteral("Hola\nChau")), c.esperado);
    }
    // The footer: a full-width grey table whose only cell holds the centred white bold link.
    EXPECT_TRUE(Pie().startsWith("<style type=\"text/css\">.style1 {text-align: center;color: #FFFFFF;}"));
    EXPECT_TRUE(Pie().contains("<table style=\"width: 100%\" class=\"style2\"><tr><td class=\"style1\"><a href=\"" +
                               SitioProducto() +
                               "\"><strong>Sofware desarrollado por ZEDANOR Plus - Soluciones Ziradarodars</strong></a></td></tr></table>"));
}

// The list is cut at semicolons only, so the blank inside "f 2.pdf" belongs to the name.
TEST(CuerpoEnvioTest, LasPartesDeAdjuntosSaltanLasVacias) {
    EXPECT_EQ(Adjuntos(QStringLiteral("/a/f1.pdf;/a/f 2.pdf")), QStringList({"/a/f1.pdf", "/a/f 2.pdf"}));
    // This splits into the path, an empty piece, a blank and another empty piece; only the path is
    // kept.
    EXPECT_EQ(Adjuntos(QStringLiteral("/a/f1.pdf;; ;")), QStringList({"/a/f1.pdf"}));
    EXPECT_TRUE(Adjuntos(QStringLiteral("  ")).isEmpty());
}

TEST(CuerpoEnvioTest, LasImagenesDeLaPaginaSeVuelvenPartesRelacionadasConElNombreDeSuArchivo) {
    // GetStringFile keeps the decoded text with its blanks and returns it with "_".
    QString valor = QStringLiteral("a+b%2Fc%25d");
    // "+" gives a blank, %2F a backslash and %25 a percent sign. The text is decoded once, so the
    // new "%d" is not taken for another escape.
    EXPECT_EQ(GetStringFile(valor, true), "a_b\\c%d");
    // The argument is changed in place, which is why the test passes a variable instead of a
    // literal.
    EXPECT_EQ(valor, "a b\\c%d");
    QString acentos = QStringLiteral("logo%20a%C3%B1o%2f%2F");
    // %C3%B1 is one letter in two UTF-8 bytes, so the bytes must be gathered before they are
    // turned into text. Lower-case hex digits count too.
    EXPECT_EQ(GetStringFile(acentos, false), "logo_año\\\\");
    QString roto = QStringLiteral("logo%2");
    // An escape cut short after one digit throws; no half-decoded name comes back.
    EXPECT_THROW(GetStringFile(roto, false), BuzonError);

    // The scheme matches in either case. The content id is the file name with "_" for blanks plus
    // the given number, while the path keeps its real blank so that it still names the file on
    // disk.
    const std::optional<InlineImage> logo = ImagenEnLinea(QStringLiteral("FILE:///tmp/img/logo%20nuevo.png"), 0);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->contentId, "logo_nuevo.png0");
    EXPECT_EQ(logo->path, "/tmp/img/logo nuevo.png");
    EXPECT_EQ(ImagenEnLinea(QStringLiteral("file:///tmp/img/firma.gif"), 3)->contentId, "firma.gif3");
    // The query and the fragment are dropped before the name is taken.
    EXPECT_EQ(ImagenEnLinea(QStringLiteral("file:///tmp/img/firma.gif?7#a"), 3)->contentId, "firma.gif3");
    // A header is 7-bit: a name beyond ASCII is written by its bytes, and the body names it so.
    EXPECT_EQ(ImagenEnLinea(QStringLiteral("file:///tmp/img/%C3%B1.png"), 3)->contentId, "=C3=B1.png3");
    // A web address and a folder without a file name both give no picture.
    EXPECT_FALSE(ImagenEnLinea(QStringLiteral("https://example.com/logo.png"), 0));
    EXPECT_FALSE(ImagenEnLinea(QStringLiteral("file:///tmp/img/"), 0));

    const QString html = QStringLiteral("<img src=\"logo nuevo.png\"><IMG SRC='logo nuevo.png'><img src=\"otro.png\">"
                                        "<a href=\"logo nuevo.png\">x</a>");
    // Both kinds of quote and either case of the tag are matched, but only in the source of an
    // img: the link to the same file keeps its address.
    EXPECT_EQ(ReferenciarImagen(html, QStringLiteral("logo nuevo.png"), QStringLiteral("logo_nuevo.png0")),
              "<img src=\"cid:logo_nuevo.png0\"><IMG SRC='cid:logo_nuevo.png0'><img src=\"otro.png\">"
              "<a href=\"logo nuevo.png\">x</a>");

    // A picture held in the page goes as a part of its bytes; anything else is no such picture.
    const std::optional<InlineImage> pegada = ImagenDeDatos(QStringLiteral("data:Image/PNG;base64,aG9sYQ=="), 2);
    // The optional is dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(pegada);
    EXPECT_EQ(pegada->data, "hola");
    EXPECT_EQ(pegada->mimeType, "image/png");
    // The id is built from the number 2 and the image subtype, as pasted data has no file name.
    EXPECT_EQ(pegada->contentId, "imagen2.png");
    // Refused in turn: a type that is no image, data without the base64 mark, a character outside
    // the base64 alphabet, a file address and an empty payload.
    for (const char* otra : {"data:text/html;base64,aG9sYQ==", "data:image/png,hola", "data:image/png;base64,a$b",
                             "file:///tmp/a.png", "data:image/png;base64,"})
        EXPECT_FALSE(ImagenDeDatos(QString::fromLatin1(otra), 0)) << otra;
    // Many sources in one pass: each names its part wherever it stands.
    EXPECT_EQ(ReferenciarImagenes(
                  QStringLiteral("<img src=\"a.png\"><img src='b.png'><img src=\"a.png\"><img src=\"c\">"),
                  {{QStringLiteral("a.png"), QStringLiteral("a0")}, {QStringLiteral("b.png"), QStringLiteral("a0")}}),
              "<img src=\"cid:a0\"><img src='cid:a0'><img src=\"cid:a0\"><img src=\"c\">");
}

TEST(ErroresEnvioTest, CadaNumeroConocidoTieneSuCuadro) {
    struct Caso {
        int numero;
        const char* texto;
        const char* titulo;
    };
    const Caso casos[] = {
        {SmtpErrors::AccountInvalid, "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta",
         "Aviso al Operador"},
        {SmtpErrors::ConnectFailed, " No hay conexión a internet. Proceso cancelado.", "Error al enviar correo"},
        {SmtpErrors::MissingData, "Faltan Datos. Verifique su Configuracion", "Error al enviar correo"},
        {SmtpErrors::LoginDenied, "La dirección de correo y/o la contraseña\r\nno son correctas.", " No se envió el correo "},
        {SmtpErrors::RecipientRefused, "la descripción", " No se envió el correo. "},
    };
    for (const Caso& c : casos) {
        // The same description goes to each number, yet only RecipientRefused shows it; the others
        // keep their fixed text. Leading and trailing blanks count in the comparison.
        const CajaErrorEnvio caja = CajaErrorEnvio::para(c.numero, QStringLiteral("la descripción"));
        EXPECT_EQ(caja.texto, QString::fromUtf8(c.texto)) << c.numero;
        EXPECT_EQ(caja.titulo, QString::fromUtf8(c.titulo)) << c.numero;
    }
}

}  // namespace
