#include "mailbox/RegistroMailbox.h"

#include "core/Registro.h"
#include "mailbox/FrmHistorico.h"

void RegistrarMailbox() {
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmHistorico"), FrmHistorico::kCaption,
                                          [] { return FrmHistorico::instancia(); }});
}
