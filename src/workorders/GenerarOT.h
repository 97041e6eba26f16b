#pragma once
#include <QString>

class FrmHistorico;

// "Generar OT" of the mailbox: the message `uidl` of the mailbox's list becomes a work order
// with one task line, through the task window driven unseen (technician, subject, sender's
// account, the body as rich text). When the order is saved and linked to the message, the
// list row shows the order and its state and the sender gets the ticket-opened notice.
// Progress goes to the window's status label and bar. A message not in the list, or a run
// already under way, does nothing; a message already linked asks before a second order; the
// board's "Todos" stands for the user's own technician.
void GenerarOTDesdeMensaje(FrmHistorico& w, const QString& uidl);

// Office mail's VML behaviour style block, as it reads after the HTML-to-RTF conversion,
// taken out of `rtf` in any letter case.
QString QuitarEstilosVml(const QString& rtf);

// The one address a ticket notice goes to: the first of the list, trimmed, without line breaks.
QString DireccionTicket(const QString& mailDe);
