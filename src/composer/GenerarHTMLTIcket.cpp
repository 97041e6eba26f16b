/*
 * Builds the accepted-ticket page through PaginaTicket; the two-argument form loads the settings
 * at each call and passes them on.
 */
#include "composer/GenerarHTMLTIcket.h"

QString GenerarHTMLTIcket(const QString& OT, const QString& Mensaje, const AjustesPaginaTicket& ajustes) {
    return PaginaTicket(AvisoTicket::Aceptado, OT, Mensaje, ajustes);
}

QString GenerarHTMLTIcket(const QString& OT, const QString& Mensaje) {
    return GenerarHTMLTIcket(OT, Mensaje, AjustesPaginaTicket::Cargar());
}
