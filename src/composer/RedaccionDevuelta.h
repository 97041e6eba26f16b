#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "composer/FrmEnviarAlternativoEstado.h"
#include "core/Registro.h"

// A message whose composer closed while it was being sent, as that window held it: what was
// typed is never lost to a send that did not reach everyone. When the send ends short, the
// message is put back on screen in the composer (at once when the composer is free, else as
// soon as it closes) with "Para" at those not reached, to be corrected and sent again; those
// who have it already are asked about before a second F2 sends it to them.
struct RedaccionDevuelta {
    Registro::PedidoRedaccion pedido;   // as the window was opened
    FrmEnviarAlternativoEstado estado;  // the window's variables when it closed
    QString de, para, asunto, adjuntos;
    QString respuesta;                // the answer box (Text1)
    std::optional<QString> textoRtf;  // the rich-text box, when it held the body
    // The editor's page as written, in a file of its own beside the page it came from ("": the
    // editor held nothing written, and the page asked for is loaded again).
    QString pagina;
    QString destinatario;     // the recipient of the send handed over
    QStringList tienen;       // the addresses that have the message already
    QStringList sinAlcanzar;  // those the message goes to next
};

// The line the end of a send that did not reach everyone adds to its box, and what it does
// after: the message back in the composer, "Para" at those not reached (`llego`: whether the
// send handed over reached its recipient; `faltan`: the recipients left untried).
QString AvisoRedaccionDevuelta();
void DevolverRedaccion(RedaccionDevuelta redaccion, bool llego, const QStringList& faltan);
// The composer closed: the next message put back waiting for it, if any, is opened.
void AbrirRedaccionDevuelta();
