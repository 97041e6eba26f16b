#include "mailbox/GeneradorOT.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <memory>
#include <optional>

#include "commontools/NumberText.h"
#include "core/Configuracion.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dialogs/Dialogs.h"
#include "mailbox/DatosOTMensaje.h"
#include "mailbox/FrmHistorico.h"
#include "mailbox/FrmWbCorreo.h"
#include "mailout/MailAddress.h"

bool GeneradorOT::Generar(FrmHistorico& w, const QString& uidl) {
    const auto& generar = Registro::ordenesTrabajo().generarOT;
    if (!generar) return false;
    generar(w, uidl);
    return true;
}

int GeneradorOT::filaDelMensaje(FrmHistorico& w, const QString& uidl) {
    const QModelIndex actual = w.LstTareas->currentIndex();
    const ModeloMensajes& m = w.modelo();
    if (actual.isValid() && QString::fromUtf8(m.fila(actual.row()).uidl()).trimmed() == uidl) return actual.row();
    for (int i = 0; i < m.filas(); ++i)
        if (!m.fila(i).conversacion && QString::fromUtf8(m.fila(i).uidl()).trimmed() == uidl) return i;
    return -1;
}

namespace {

// The message window, when it shows message `uidl`: its order strip tells what became of it.
FrmWbCorreo* ventanaDelMensaje(const QString& uidl) {
    if (!FrmWbCorreo::cargada()) return nullptr;
    FrmWbCorreo* v = FrmWbCorreo::instance();
    return v->LblUID->text().trimmed() == uidl ? v : nullptr;
}

}  // namespace

void GeneradorOT::Vincular(FrmHistorico& w, const QString& uidl, const QString& ot, const QString& cuenta,
                           const QString& para, const QString& mensaje) {
    FrmHistorico* v = &w;
    // A second order for the same message must not start while this link waits.
    w.CmdGenerarOT->setEnabled(false);
    EscriturasVentana::Escritura e;
    e.que = QStringLiteral("vincular el mensaje a la Orden de Trabajo %1").arg(ot);
    auto vinculado = std::make_shared<bool>(false);
    e.escribir = [uidl, ot, cuenta, vinculado] {
        *vinculado = DatosOTMensaje::Vincular(ConexionPrincipal(), uidl, ot, cuenta);
    };
    e.hecho = [v, uidl, ot, para, mensaje, vinculado] {
        const std::optional<DatosOTMensaje::Orden> orden =
            *vinculado ? DatosOTMensaje::Leer(ConexionPrincipal(), uidl) : std::nullopt;
        if (orden) {
            v->PbMail->setValue(100);
            v->LblStatus->setText(QStringLiteral("Orden de Trabajo ") + ot +
                                  QStringLiteral(" generada correctamente!"));
            // The list may have been reloaded while the link waited: the message's row now.
            const int fila = filaDelMensaje(*v, uidl);
            v->modelo().asignarOrden(fila, ot, orden->descEstado);
            if (FrmWbCorreo* m = ventanaDelMensaje(uidl)) {
                m->CmdGenOT->setEnabled(false);
                m->LblPbOT->setText(QStringLiteral("Orden de Trabajo ") + ot +
                                    QStringLiteral(" generada correctamente!"));
            }
            if (!para.isEmpty()) EnviarMailAutomatico(para, ot, mensaje);
            const double c = CommonTools::ToCurrency(orden->color);
            if (c != 0 && fila >= 0) v->PintarFilaKv(QString::number(static_cast<qint64>(c)), fila + 1);
        }
        v->LblStatus->setText(QStringLiteral("Proceso Finalizado..."));
        v->PbMail->setValue(v->PbMail->maximum());
    };
    e.fallida = [v, uidl, ot](const QString&) {
        v->CmdGenerarOT->setEnabled(true);
        const QString texto = QStringLiteral("La Orden de Trabajo %1 quedó grabada sin vincular al mensaje.").arg(ot);
        v->LblStatus->setText(texto);
        if (FrmWbCorreo* m = ventanaDelMensaje(uidl)) m->LblPbOT->setText(texto);
    };
    w.escrituras().poner(std::move(e));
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
