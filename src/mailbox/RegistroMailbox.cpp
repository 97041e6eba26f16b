/*
 * Adds two windows to the program's registry, each with a name, a caption and a function, so no
 * window instance is requested until that function runs.
 */
#include "mailbox/RegistroMailbox.h"

#include "core/Registro.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"

void RegistrarMailbox() {
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmHistorico"), FrmHistorico::kCaption,
                                          [] { return FrmHistorico::instancia(); }});
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmWbCorreo"), FrmWbCorreo::kCaption,
                                          [] { return FrmWbCorreo::instancia(); }});
}
