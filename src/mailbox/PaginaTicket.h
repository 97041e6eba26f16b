#pragma once
#include <QString>

// The pages of the ticket mails: a fixed 600-pixel newsletter page that tells the customer that
// the ticket opened for their message was accepted (with the work order's number) or finished,
// and quotes the message. One template for both notices and every sender of ticket mail.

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

enum class AvisoTicket {
    Aceptado,    // the ticket-opened notice: "… a sido aceptado …" with the order's number
    Finalizado,  // the ticket-finished reply: "… a sido Finalizado." (no number)
};

// The page of `aviso` for work order `OT` and the customer's message `Mensaje`. The message is
// shown as text: its markup is escaped and its line breaks become "<br>"; the settings' texts
// are escaped too. Lines are joined by CR LF.
QString PaginaTicket(AvisoTicket aviso, const QString& OT, const QString& Mensaje, const AjustesPaginaTicket& ajustes);
// The same page quoting a page: `citaHtml` goes in as it stands, so it must be safe already
// (SaneadorHtml::sanear); its pictures and links stay the sender's.
QString PaginaTicketHtml(AvisoTicket aviso, const QString& OT, const QString& citaHtml,
                         const AjustesPaginaTicket& ajustes);
