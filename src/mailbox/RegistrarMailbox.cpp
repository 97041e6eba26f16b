#include "mailbox/RegistrarMailbox.h"

#include "core/Registro.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailbox/RespuestaMensaje.h"

void RegistrarMailbox() {
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmHistorico"), FrmHistorico::kCaption,
                                          [] { return FrmHistorico::instance(); }});
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmWbCorreo"), FrmWbCorreo::kCaption,
                                          [] { return FrmWbCorreo::instance(); }});
    // The reply that finishing a ticket opens: from the account the mailbox shows.
    Registro::registrar(Registro::Responde{[](const QString& uidl, bool generaFinTk, const QString& ot) {
        if (FrmHistorico::cargada()) {
            FrmHistorico::instance()->Responde(uidl, generaFinTk, ot);
        } else {
            RespuestaMensaje::Responder(uidl, RespuestaMensaje::Entrada::Responde, QString(), generaFinTk, ot);
        }
    }});
}
