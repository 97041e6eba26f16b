/*
 * Builds the HTML page that tells a customer a ticket was accepted or finished, quoting the
 * original message. Cargar reads the links, telephone and picture address from the configuration,
 * and the caller passes them in, so the page functions read no settings themselves. PaginaTicket
 * takes the message as plain text, turns it into HTML and hands it to PaginaTicketHtml, which
 * takes a quote that is HTML already. The page is gathered as a list of pieces in document order
 * and joined at the end; tables opened in one piece are closed in a later one, so their order
 * matters.
 */
#include "mailbox/PaginaTicket.h"

#include <QStringList>

#include "core/Configuracion.h"

namespace {

// Blanks around a configured value are dropped, so a setting holding only blanks counts as empty
// and its link or picture is left out.
QString clave(const char* nombre) { return Cfg(QString::fromLatin1(nombre)).trimmed(); }

QString esc(const QString& texto) { return texto.toHtmlEscaped(); }

// The message as the customer wrote it: text, never markup of the page.
QString textoComoHtml(const QString& texto) {
    // Escaping comes before the line breaks are turned into tags; the other way round the new tags
    // would be escaped too and appear as text.
    QString html = texto.toHtmlEscaped();
    // The pair is replaced before the lone carriage return: a line ending in both characters then
    // gives one break, where replacing the single characters first would give two.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    html.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

}  // namespace

// Each setting may be empty. The page then leaves out what depends on it, or shows the content
// without its link.
AjustesPaginaTicket AjustesPaginaTicket::Cargar() {
    AjustesPaginaTicket a;
    a.sitio = clave("TICKET_SITIO");
    a.preguntas = clave("TICKET_PREGUNTAS");
    a.contacto = clave("TICKET_CONTACTO");
    a.telefono = clave("TICKET_TELEFONO");
    a.facebook = clave("TICKET_FACEBOOK");
    a.youtube = clave("TICKET_YOUTUBE");
    a.imagenes = clave("TICKET_IMAGENES");
    return a;
}

// For a message held as plain text. Text that is already HTML would be escaped here and show its
// tags, so it goes to PaginaTicketHtml directly.
QString PaginaTicket(AvisoTicket aviso, const QString& OT, const QString& Mensaje, const AjustesPaginaTicket& a) {
    return PaginaTicketHtml(aviso, OT, textoComoHtml(Mensaje), a);
}

// The quote goes into the page exactly as given, so the caller answers for its markup: a cell or
// table left open in it would upset the layout that follows. The order number and the telephone
// are escaped here.
QString PaginaTicketHtml(AvisoTicket aviso, const QString& OT, const QString& citaHtml, const AjustesPaginaTicket& a) {
    QString base = a.imagenes;
    // File names are appended directly, so an address ending in "img" becomes "img/", and one that
    // already has the slash stays as it is. An empty address must stay empty, since that is how
    // the page knows it has no pictures.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    // A picture of the template, or nothing when the page has no picture address.
    const auto img = [&](const char* archivo, int ancho, int alto, const QString& alt = QString()) {
        if (base.isEmpty()) return QString();
        return QStringLiteral("<img src='%1%2' width='%3' height='%4' border='0' alt='%5'>")
            .arg(esc(base), QString::fromLatin1(archivo))
            .arg(ancho)
            .arg(alto)
            .arg(esc(alt));
    };
    // Wraps content that is already HTML in a link, or returns it bare when there is no
    // destination. Both texts are filled in by one arg call, so a percent sequence inside the
    // address, such as "%20", is not taken for a place marker.
    const auto enlace = [&](const QString& destino, const QString& contenido) {
        return destino.isEmpty() ? contenido : QStringLiteral("<a href='%1'>%2</a>").arg(esc(destino), contenido);
    };
    // Repeated in the style attribute of the tables and cells that hold text, because the page's
    // style element has no rules of its own.
    const QString fuente = QStringLiteral("font-family: Arial, Helvetica, sans-serif;");

    QStringList l;
    l << QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
    l << QStringLiteral(" <html>") << QStringLiteral(" <HEAD><TITLE>Zedanor Plus</TITLE>")
      << QStringLiteral(" <style type='text/css'><u></u>") << QStringLiteral(" </style>") << QStringLiteral(" </HEAD>");
    l << QStringLiteral(" <BODY bgColor=#cccccc>");
    l << QStringLiteral(" <div xmlns='http://www.w3.org/1999/xhtml'>") << QStringLiteral(" <CENTER>");
    // Top band: the logo.
    l << QStringLiteral(" <TABLE width=600 cellSpacing=0 cellPadding=0 border=0 style='font-size: 10px; %1'><TR>").arg(fuente)
      << QStringLiteral(" <TD bgColor=#ffffff width=7 height=41>%1</TD>").arg(img("spacer.gif", 7, 1))
      << QStringLiteral(" <TD bgColor=#ffffff width=593 vAlign=middle>%1</TD>").arg(enlace(a.sitio, img("logo.gif", 315, 28)))
      << QStringLiteral(" </TR></TABLE>");
    // Title band.
    l << QStringLiteral(" <TABLE width=600 cellSpacing=0 cellPadding=0 border=0 bgColor=#006990><TR>")
      << QStringLiteral(" <TD width=15>%1</TD>").arg(img("spacer.gif", 15, 85))
      << QStringLiteral(" <TD width=410 style='font-size: 16px; color: #ffffff; %1'>").arg(fuente)
      << QStringLiteral(" <STRONG>ZEDANOR PLUS - Soluciones Informáticas</STRONG><BR>Sistema de Tickets de Consulta</TD>")
      << QStringLiteral(" <TD>%1</TD>").arg(img("logo_ticket.gif", 91, 85)) << QStringLiteral(" </TR></TABLE>");
    // Content: the message cell and the side box.
    l << QStringLiteral(" <TABLE width=600 cellSpacing=0 cellPadding=0 border=0 bgColor=#ffffff>")
      << QStringLiteral(" <TR><TD width=15></TD><TD colSpan=3>%1</TD><TD width=15></TD></TR>").arg(img("spacer.gif", 11, 10))
      << QStringLiteral(" <TR><TD width=15>&nbsp;</TD>")
      << QStringLiteral(" <TD width=380 vAlign=top style='font-size: 12px; color: #626262; %1'>").arg(fuente);
    // Both branches write inside the message cell opened just above, which is closed only after
    // the quote and the link to the site. Each must therefore leave its own tags balanced. Any
    // notice other than Aceptado gets the finished text.
    if (aviso == AvisoTicket::Aceptado) {
        l << QStringLiteral(" <span class='style1'>Su Ticket de Consulta a sido aceptado. <br />")
          << QStringLiteral(" </span><BR><BR>") << QStringLiteral(" Estimado Usuario.<br/><br>")
          << QStringLiteral(" Esta es una respuesta automatizada para informarle que su Ticket de consulta ha sido "
                            "procesado con el número ") + esc(OT)
          << QStringLiteral(" . A la brevedad estaremos dando respuesta a su consulta. <BR><BR><br />")
          << QStringLiteral(" Atte.<br />") << QStringLiteral(" El Equipo de Zedanor Plus<br />")
          << QStringLiteral(" Soluciones Informáticas<br />");
    } else {
        // The finished page names no order: the customer knows the ticket by the message quoted.
        l << QStringLiteral(" <span class='style1'>Su Ticket de Consulta a sido Finalizado. <br />")
          << QStringLiteral(" </span><BR><BR>")
          << QStringLiteral(" Nos comunicamos de Zedanor Plus - Soluciones Informáticas para informarle que")
          << QStringLiteral(" su consulta a sido finalizada.<br />") << QStringLiteral(" . <BR><BR>Atte.<br />")
          << QStringLiteral(" El Equipo de Zedanor Plus<br />");
    }
    // The quote is joined with + instead of being passed through arg, so percent signs in a
    // customer's message stay as written.
    l << QStringLiteral(" <br />") << QStringLiteral(" Mensaje original: ") + citaHtml << QStringLiteral(" <br />")
      << QStringLiteral(" <br />") << QStringLiteral(" <BR><STRONG>¿Necesita más información?</STRONG> Ingrese a")
      << QStringLiteral(" %1</TD>").arg(enlace(a.sitio, esc(a.sitio)));
    // The content row adds up to the table's 600 pixels: 15 + 380 + 20 + 170 + 15, and the side
    // box to its 170 as 1 + 168 + 1, the outer two being its coloured borders. Without a picture
    // address the news button becomes the words "Ver Novedades", so its link still has something
    // to click. The footer's middle row has 16 cells, matching the colSpan of the lines around it;
    // an empty telephone or contact leaves its cell in place, which keeps that count.
    l << QStringLiteral(" <TD width=20>%1</TD>").arg(img("spacer.gif", 20, 32))
      << QStringLiteral(" <TD width=170 align=center><TABLE width=170 cellSpacing=0 cellPadding=0 border=0>")
      << QStringLiteral(" <TR><TD colSpan=3>%1</TD></TR>").arg(img("caja_arriba.gif", 170, 21))
      << QStringLiteral(" <TR><TD width=1 bgColor=#0095d3></TD>")
      << QStringLiteral(" <TD width=168 align=center style='font-size: 14px; font-weight: normal; color: #666666; %1'>").arg(fuente)
      << QStringLiteral(" Vea todas las novedades que le ofrece Zedanor Plus <BR><BR><span class='style2'>")
      << QStringLiteral(" Novedades último mes</span><BR><BR>")
      << QStringLiteral(" %1<BR>&nbsp;</TD>")
             .arg(enlace(a.preguntas, base.isEmpty() ? QStringLiteral("Ver Novedades")
                                                     : QStringLiteral("<img class='style3' src='%1boton.gif' width='103' "
                                                                      "height='24' border='0' alt='Ver Novedades'>")
                                                           .arg(esc(base))))
      << QStringLiteral(" <TD width=1 bgColor=#0095d3></TD></TR>")
      << QStringLiteral(" <TR><TD colSpan=3 height=1 bgColor=#0095d3></TD></TR></TABLE></TD>")
      << QStringLiteral(" <TD width=15>%1</TD></TR>").arg(img("spacer.gif", 15, 32))
      << QStringLiteral(" <TR><TD width=15>%1</TD><TD colSpan=3>&nbsp;</TD><TD width=15>%1</TD></TR>").arg(img("spacer.gif", 15, 20))
      << QStringLiteral(" </TABLE>");
    // Footer: stay connected, telephone and contact.
    l << QStringLiteral(" <TABLE width=600 align=center cellSpacing=0 cellPadding=0 border=0 style='font-size: 11px; color: #333; %1'>")
             .arg(fuente)
      << QStringLiteral(" <TR><TD colSpan=16 height=1 bgColor=#666666>%1</TD></TR>").arg(img("spacer.gif", 600, 1))
      << QStringLiteral(" <TR bgColor=#dddddd vAlign=middle>")
      << QStringLiteral(" <TD>%1</TD><TD width=130>Permanezca conectado:</TD><TD width=28></TD>")
             .arg(img("conectado.gif", 19, 30, QStringLiteral("Permanezca conectado")))
      << QStringLiteral(" <TD>%1</TD><TD width=40></TD>").arg(enlace(a.facebook, img("facebook.gif", 16, 16, QStringLiteral("Facebook"))))
      << QStringLiteral(" <TD>%1</TD><TD width=41></TD>").arg(enlace(a.youtube, img("youtube.gif", 16, 16, QStringLiteral("YouTube"))))
      << QStringLiteral(" <TD width=609>%1</TD><TD width=40></TD><TD width=16>&nbsp;</TD>").arg(esc(a.telefono))
      << QStringLiteral(" <TD width=40>%1</TD>")
             .arg(a.contacto.isEmpty() ? QString()
                                       : QStringLiteral("<a href='mailto:%1'>%1</a>").arg(esc(a.contacto)))
      << QStringLiteral(" <TD width=16></TD><TD width=40></TD><TD width=16></TD><TD width=40></TD><TD width=81>&nbsp;</TD></TR>")
      << QStringLiteral(" <TR><TD colSpan=16 height=1 bgColor=#666666>%1</TD></TR>").arg(img("spacer.gif", 600, 1))
      << QStringLiteral(" <TR><TD colSpan=16 align=right style='font-size: 10px; font-weight: bold; color: #999999; %1'>&nbsp;</TD></TR>")
             .arg(fuente)
      << QStringLiteral(" </TABLE></CENTER></div>");
    // The template closed its body and document twice; once is enough, and no tracking picture.
    l << QStringLiteral(" </BODY></HTML>");
    // Each piece ends up on a line of its own. HTML reads a line break within text as a blank, so
    // sentences split between two pieces still read with a space.
    return l.join(QStringLiteral("\r\n"));
}
