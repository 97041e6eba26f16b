#include "mailbox/RegistrarMailbox.h"

#include <libxml/parser.h>

#include "core/Registro.h"
#include "htmleditor/HtmlEditor.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/RespuestaMensaje.h"
#include "mailbox/pagina/SaneadorHtml.h"

void RegistrarMailbox() {
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmHistorico"), FrmHistorico::kCaption,
                                          [] { return FrmHistorico::instance(); }});
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmWbCorreo"), FrmWbCorreo::kCaption,
                                          [] { return FrmWbCorreo::instance(); }});
    // HTML pasted into an editor's page reaches the engine as the page maker makes a page: a
    // paste costs the engine no more than a message shown (what is sent keeps what was pasted).
    // The editor calls it on a thread of its own: libxml2 sets up its shared tables once, here on
    // the window's thread, before any thread parses.
    xmlInitParser();
    HtmlEditor::paraMostrarPegado() = [](const QString& html) {
        return SaneadorHtml::paraMotor(html, QString(), SaneadorHtml::Lectura::Entera);
    };
    // The reply that finishing a ticket opens: from the account the mailbox shows.
    Registro::registrar(Registro::Responde{[](const QString& uidl, bool generaFinTk, const QString& ot) {
        if (FrmHistorico::cargada()) {
            FrmHistorico::instance()->Responde(uidl, generaFinTk, ot);
        } else {
            RespuestaMensaje::Responder(uidl, RespuestaMensaje::Entrada::Responde, QString(), generaFinTk, ot);
        }
    }});
}
