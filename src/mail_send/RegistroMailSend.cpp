#include "mail_send/RegistroMailSend.h"

#include "core/VentanasPrograma.h"
#include "mail_send/FrmConfig.h"
#include "mail_send/frmeMail.h"

void RegistrarMailSend() {
    VentanasPrograma::registrar(QStringLiteral("FrmConfig"), [] { return static_cast<QWidget*>(FrmConfig::instancia()); });
    VentanasPrograma::registrar(QStringLiteral("frmeMail"), [] { return static_cast<QWidget*>(frmeMail::instancia()); });
}
