/*
 * Gives the core the two mail windows, each with its name, caption and a function returning its
 * instance, and the handler of mail events.
 */
#include "mail_send/RegistroMailSend.h"

#include "core/Registro.h"
#include "mail_send/FrmConfig.h"
#include "mail_send/ModoEvento.h"
#include "mail_send/frmeMail.h"

void RegistrarMailSend() {
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmConfig"), FrmConfig::kCaption, [] { return FrmConfig::instancia(); }});
    Registro::registrar(Registro::Ventana{QStringLiteral("frmeMail"), frmeMail::kCaption, [] { return frmeMail::instancia(); }});
    Registro::registrar(Registro::ModoEvento{EnviarEvento});
}
