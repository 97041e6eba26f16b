// The ticket-opened page: the order number where the customer reads it, the customer's message
// as text, the settings' addresses, and nothing that reports the reading back.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "composer/GenerarHTMLTIcket.h"

namespace {

// One message carries markup, an ampersand, an accent and both kinds of line break, so a single
// page shows how each is turned into HTML text.
TEST(GenerarHTMLTIcketTest, ElNumeroYElMensajeQuedanEnSuLugarComoTexto) {
    AjustesPaginaTicket a;
    a.sitio = QStringLiteral("https://www.taller.com.ar");
    a.contacto = QStringLiteral("soporte@taller.com.ar");
    a.telefono = QStringLiteral("(011) 4555-0000");
    a.imagenes = QStringLiteral("https://www.taller.com.ar/img");
    // The first break is CR LF and the second a bare LF. Each must come out as one <br>, as a CR
    // LF left raw would start a page line without the leading space checked below.
    const QString pagina = GenerarHTMLTIcket(QStringLiteral("0001-00001234"),
                                             QStringLiteral("<script>alert(1)</script> & más\r\nsegunda línea\nfin"), a);
    // Splitting at CR LF gives the page's own lines. The doctype comes first with no indent, and a
    // break after the closing tag would add an empty last item, which fails the leading-space
    // check.
    const QStringList lineas = pagina.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lineas.first().startsWith("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\""));
    for (int i = 1; i < lineas.size(); ++i) EXPECT_TRUE(lineas[i].startsWith(' ')) << lineas[i].toStdString();
    EXPECT_TRUE(pagina.contains("procesado con el número 0001-00001234\r\n . A la brevedad"));
    // The ampersand has to be escaped before the angle brackets, or in the same pass: done after
    // them, &lt; would turn into &amp;lt;.
    EXPECT_TRUE(pagina.contains(" Mensaje original: &lt;script&gt;alert(1)&lt;/script&gt; &amp; más<br>segunda línea<br>fin\r\n"));
    EXPECT_FALSE(pagina.contains("<script>"));
    EXPECT_TRUE(pagina.contains("<a href='https://www.taller.com.ar'>https://www.taller.com.ar</a></TD>"));
    EXPECT_TRUE(pagina.contains("mailto:soporte@taller.com.ar"));
    EXPECT_TRUE(pagina.contains("(011) 4555-0000"));
    // The setting has no trailing slash, so the page adds the one before logo.gif.
    EXPECT_TRUE(pagina.contains("src='https://www.taller.com.ar/img/logo.gif'"));
    // No 1x1 picture: nothing tells anyone when the customer reads the mail.
    EXPECT_FALSE(QRegularExpression(QStringLiteral("width='1' height='1'")).match(pagina).hasMatch());
    // Counted in either case; with the ending checked next, the single closing tag is the last
    // thing in the page.
    EXPECT_EQ(pagina.count("</BODY>", Qt::CaseInsensitive), 1);
    EXPECT_TRUE(pagina.endsWith(" </BODY></HTML>"));
}

TEST(GenerarHTMLTIcketTest, SinValoresNiAjustesLaPaginaSaleEnteraYSinImagenes) {
    const QString pagina = GenerarHTMLTIcket(QString(), QString(), AjustesPaginaTicket{});
    // With a null number the fixed text around it stays, including the space before the line
    // break.
    EXPECT_TRUE(pagina.contains("procesado con el número \r\n . A la brevedad"));
    EXPECT_TRUE(pagina.contains("Mensaje original: \r\n"));
    // An empty pictures setting drops the whole tag rather than leaving one with an incomplete
    // address.
    EXPECT_FALSE(pagina.contains("<img", Qt::CaseInsensitive));
    EXPECT_FALSE(pagina.contains("href", Qt::CaseInsensitive));
    EXPECT_TRUE(pagina.contains("Sistema de Tickets de Consulta"));
    EXPECT_TRUE(pagina.endsWith(" </BODY></HTML>"));
}

// The ticket-finished page: the same layout with its own notice, for any order (the number is
// not shown), the message quoted as text.
TEST(GenerarHTMLTIcketTest, LaPaginaDeTicketFinalizadoLlevaSuAvisoYNingunNumero) {
    // The null number goes first, then a filled one; the second pass is what shows that the number
    // changes nothing in the page.
    for (const QString& ot : {QString(), QStringLiteral("000100000124X")}) {
        const QString pagina =
            PaginaTicket(AvisoTicket::Finalizado, ot, QStringLiteral("Equipo <listo>?"), AjustesPaginaTicket{});
        EXPECT_EQ(pagina, PaginaTicket(AvisoTicket::Finalizado, QString(), QStringLiteral("Equipo <listo>?"),
                                       AjustesPaginaTicket{}));
        EXPECT_TRUE(pagina.contains(
            " <span class='style1'>Su Ticket de Consulta a sido Finalizado. <br />\r\n </span><BR><BR>\r\n"
            " Nos comunicamos de Zedanor Plus - Soluciones Informáticas para informarle que\r\n"
            " su consulta a sido finalizada.<br />\r\n . <BR><BR>Atte.<br />\r\n"
            " El Equipo de Zedanor Plus<br />\r\n <br />\r\n"
            " Mensaje original: Equipo &lt;listo&gt;?\r\n"))
            << pagina.toStdString();
        EXPECT_FALSE(pagina.contains("aceptado"));
        EXPECT_TRUE(pagina.endsWith(" </BODY></HTML>"));
    }
}

}  // namespace
