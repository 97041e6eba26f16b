// The one routine of the earlier reception that drives the mailbox window.
#include <QLabel>
#include <QProgressBar>

#include "core/Sesion.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/RecepcionAnterior.h"

namespace RecepcionAnterior {

void RefrescarMensajes(FrmHistorico& w) {
    if (HayMensajes(ConexionPrincipal())) w.CmdCargar_Click();
    w.PbMail->setValue(w.PbMail->maximum());
    w.LblStatus->setText(QStringLiteral("Finalizado."));
    w.Timer1.start();
}

}  // namespace RecepcionAnterior
