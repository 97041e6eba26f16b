#include "app/Registro.h"

#include "core/DialogoAcceso.h"
#include "core/IniciarAplicacion.h"
#include "core/Main.h"
#include "mail_send/ModoEvento.h"
#include "mail_send/RegistroMailSend.h"

void RegistrarSubsistemas() {
    registrarDialogoAcceso(MostrarDialogoAcceso);
    RegistrarMailSend();
    registrarModoEvento(EnviarEvento);
}
