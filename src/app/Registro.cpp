#include "app/Registro.h"

#include "contacts/Consultas.h"
#include "core/Configuracion.h"
#include "core/DialogoAcceso.h"
#include "core/Registro.h"
#include "mail_send/RegistroMailSend.h"

QString VentanaInicial() {
    const bool sinCuenta = Cfg(QStringLiteral("EMAIL_USUARIO")).trimmed().isEmpty() && Cfg(QStringLiteral("email_de")).trimmed().isEmpty();
    return sinCuenta ? QStringLiteral("FrmConfig") : QStringLiteral("FrmHistorico");
}

void RegistrarSubsistemas() {
    Registro::registrar(Registro::DialogoAcceso{MostrarDialogoAcceso});
    RegistrarMailSend();
    RegistrarConsultas();
    // The mailbox's window is still to come: by its name and caption the start-up shows the
    // stand-in that says so.
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmHistorico"), QStringLiteral("Administración de Email"), nullptr});
    Registro::registrar(Registro::PrimeraVentana{VentanaInicial});
}
