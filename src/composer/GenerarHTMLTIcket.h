#pragma once
#include <QString>

#include "mailbox/PaginaTicket.h"

// The page of the ticket-opened notice for work order `OT` and the customer's message
// `Mensaje` (PaginaTicket, accepted).
QString GenerarHTMLTIcket(const QString& OT, const QString& Mensaje, const AjustesPaginaTicket& ajustes);
// The same with the settings read now.
QString GenerarHTMLTIcket(const QString& OT, const QString& Mensaje);
