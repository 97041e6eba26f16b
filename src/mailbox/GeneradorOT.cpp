#include "mailbox/GeneradorOT.h"

#include "core/Configuracion.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dialogs/Dialogs.h"
#include "mailbox/FrmHistorico.h"
#include "mailout/MailAddress.h"

bool GeneradorOT::Generar(FrmHistorico& w, const QString& uidl) {
    const auto& generar = Registro::ordenesTrabajo().generarOT;
    if (!generar) return false;
    generar(w, uidl);
    return true;
}

bool AvisoTicketActivo() {
    const QString valor =
        Cfg(QStringLiteral("MAILAUTOMATICAOT_") + Sesion::instance().UsuarioLogeado.trimmed()).trimmed();
    return !valor.isEmpty() && valor.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

void EnviarMailAutomatico(const QString& para, const QString& ot, const QString& mensaje) {
    const auto& abrir = Registro::redactor().abrir;
    if (!abrir || !AvisoTicketActivo()) return;
    // The notice goes to the one sender of the message: a text that is not a single address
    // (a list, a line break, a stray header) sends nothing and says so.
    MailAddress destinatario;
    QString problema;
    if (!MailAddress::parse(para.trimmed(), &destinatario, &problema)) {
        Dialogs::MsgBox(QStringLiteral("No se envió el aviso del ticket %1: la dirección \"%2\" no es válida (%3).")
                            .arg(ot, MailAddress::headerText(para), problema),
                        Dialogs::Critical, QStringLiteral(" Error al enviar el mail "));
        return;
    }
    Registro::PedidoRedaccion pedido;
    pedido.modo = Registro::PedidoRedaccion::TicketIniciado;
    pedido.para = destinatario.address;
    // The work order's number goes into the subject: nothing of it may start a header line.
    pedido.ot = MailAddress::headerText(ot);
    pedido.mensajeOT = mensaje;
    abrir(pedido);
}
