#include "mail_send/RegistrarMailSend.h"

#include "mail_send/RegistrosPendientes.h"

#include <QLineEdit>

#include "core/Registro.h"
#include "mail_send/FrmConfig.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mail_send/ModoEvento.h"
#include "mail_send/frmeMail.h"

void RegistrarMailSend() {
    Registro::registrar(
        Registro::Ventana{QStringLiteral("FrmConfig"), FrmConfig::kCaption, [] { return FrmConfig::instance(); }});
    Registro::registrar(
        Registro::Ventana{QStringLiteral("frmeMail"), frmeMail::kCaption, [] { return frmeMail::instance(); }});
    Registro::registrar(Registro::ModoEvento{EnviarEvento});
    // What a send could not record when the server took the message: written later, or by the
    // next run, by these kinds.
    RegistrosPendientes::registrar();
    // A report printed to the mail destination: its PDF attached in the composition window,
    // for the user to address and send.
    Registro::registrar(Registro::CorreoReporte{[](const QString& archivo, const QString&) {
        if (!FrmEnviar::cargada()) {
            FrmEnviarEstado::instance().MostrarAntes = false;
            FrmEnviarEstado::instance().ArchivoWeb.clear();
        }
        FrmEnviar::instance()->txtAttach->setText(archivo);
        FrmEnviar::mostrar();
    }});
}
