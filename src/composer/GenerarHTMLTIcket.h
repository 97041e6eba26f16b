#pragma once
#include <QString>

// The page of the ticket-opened notice: a fixed 600-pixel newsletter page that tells the
// customer the number of the work order opened for their message and quotes the message.
// One template for every sender of ticket mail.

// The page's addresses, settings of group "DATOS" (blank: the part is left out of the page).
struct AjustesPaginaTicket {
    QString sitio;      // "TICKET_SITIO": the company's web site (logo link, "Ingrese a")
    QString preguntas;  // "TICKET_PREGUNTAS": the frequently-asked-questions page
    QString contacto;   // "TICKET_CONTACTO": the contact mail address
    QString telefono;   // "TICKET_TELEFONO": the telephone number shown
    QString facebook;   // "TICKET_FACEBOOK", "TICKET_YOUTUBE": the social-network pages
    QString youtube;
    // "TICKET_IMAGENES": the address the page's pictures are read from (logos, button, icons,
    // spacers); blank: the page goes without pictures.
    QString imagenes;

    static AjustesPaginaTicket Cargar();
};

// The page for work order `OT` and the customer's message `Mensaje`. The message is shown as
// text: its markup is escaped and its line breaks become "<br>"; the settings' texts are
// escaped too. Lines are joined by CR LF.
QString GenerarHTMLTIcket(const QString& OT, const QString& Mensaje, const AjustesPaginaTicket& ajustes);
// The same with the settings read now.
QString GenerarHTMLTIcket(const QString& OT, const QString& Mensaje);
