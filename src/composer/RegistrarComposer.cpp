#include "composer/RegistrarComposer.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>
#include <optional>

#include "commontools/NumberText.h"
#include "composer/EnvioAlternativo.h"
#include "composer/FrmEnviarAlternativo.h"
#include "composer/FrmEnviarAlternativoEstado.h"
#include "composer/MovimientoRespuesta.h"
#include "composer/RedaccionDevuelta.h"
#include "core/Configuracion.h"
#include "core/EstadoCorreo.h"
#include "core/MostrarError.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "dialogs/Dialogs.h"
#include "htmleditor/HtmlEditor.h"
#include "mail_send/DireccionesEnvio.h"
#include "mail_send/RegistrosPendientes.h"
#include "mailbox/FrmHistoricoEstado.h"
#include "richtext/RichTextBox.h"

namespace {

using Registro::PedidoRedaccion;

QString clave(const QString& nombre, QString* aux = nullptr) { return Cfg(nombre, aux).trimmed(); }

// The sender of a new message: the login user's own address, else the company's.
QString remitenteNuevo() {
    QString de = clave(QStringLiteral("email_de"));
    if (const std::optional<QString> delUsuario = DireccionDelUsuario(ConexionPrincipal().User)) {
        de = delUsuario->trimmed();
        if (de.isEmpty()) de = clave(QStringLiteral("email_usuario"));
    }
    return de;
}

QWidget* mostrar(FrmEnviarAlternativo* w, bool modal) {
    if (modal) {
        w->mostrarModal();
        return nullptr;
    }
    w->showMaximized();
    w->raise();
    w->activateWindow();
    return w;
}

// The body the caller prepared: the page in the editor, or the text in the rich-text box.
void ponerCuerpo(FrmEnviarAlternativo* w, const PedidoRedaccion& pedido) {
    FrmEnviarAlternativoEstado& st = FrmEnviarAlternativoEstado::instance();
    if (pedido.mostrarTexto) {
        w->TxtMensaje->clear();
        w->TxtMensaje->show();
    } else {
        w->TxtMensaje->hide();
    }
    w->ponerEnvioDePagina(pedido.paginaEnvio, pedido.citaEnvio, pedido.imagenesOmitidas);
    switch (pedido.cuerpo) {
        case PedidoRedaccion::Pagina:
            st.esHTML = true;
            w->WebBrowser1->show();
            w->WebBrowser1->cargarPagina(QUrl::fromLocalFile(pedido.pagina));
            w->WebBrowser1->setDesignMode(true);
            w->TxtMensaje->hide();
            break;
        case PedidoRedaccion::Texto:
        case PedidoRedaccion::Rtf:
            w->WebBrowser1->hide();
            w->TxtMensaje->show();
            if (pedido.cuerpo == PedidoRedaccion::Texto) {
                w->TxtMensaje->setText(pedido.texto);
            } else {
                // A body the memory cannot hold leaves the box empty, and the operator is told.
                StepRunner(QString(), mostrarErrorReporter(), Dialogs::OKOnly | Dialogs::Critical).step([&] {
                    w->TxtMensaje->setTextRTF(pedido.texto);
                });
            }
            break;
        default: break;
    }
}

// The window filled as the caller asks, not shown yet: a new message, a reply or a resend.
FrmEnviarAlternativo* llenar(const PedidoRedaccion& pedido) {
    FrmEnviarAlternativoEstado& st = FrmEnviarAlternativoEstado::instance();
    FrmEnviarAlternativo* w = nullptr;
    if (pedido.modo == PedidoRedaccion::Nuevo) {
        st.terminarUso();
        st.CmbCuenta = pedido.cuentaLista;
        st.ArchivoWeb.clear();
        st.UIDLContestado.clear();
        st.CarpetaContestado.clear();
        w = FrmEnviarAlternativo::instance();
        w->setCampo(QStringLiteral("De"), remitenteNuevo());
        w->setCampo(QStringLiteral("Para"), clave(QStringLiteral("email_Para")));
        w->setCampo(QStringLiteral("Asunto"), clave(QStringLiteral("email_Asunto")));
        w->ponerEnvioDePagina(QString(), QString(), false);
        w->WebBrowser1->show();
        w->TxtMensaje->hide();
    } else {
        EstadoCorreo::instance().UIDLActual = pedido.uidl;
        st.terminarUso();
        st.MostrarAntes = true;
        st.Reenviar = pedido.modo == PedidoRedaccion::Reenviar;
        st.ArchivoWeb.clear();
        st.TC.clear();
        st.IdComprobante.clear();
        st.Cuenta = pedido.cuenta;
        st.CmbCuenta = pedido.cuentaLista;
        st.UIDLContestado = pedido.uidl;
        // The answered message's attachments: the folder the intake named after its key.
        QString raiz = FrmHistoricoEstado::instance().DirAdjuntos.trimmed();
        if (!raiz.isEmpty() && !raiz.endsWith(QLatin1Char('/'))) raiz += QLatin1Char('/');
        st.CarpetaContestado = raiz.isEmpty() || pedido.uidl.trimmed().isEmpty() ? QString() : raiz + pedido.uidl;
        w = FrmEnviarAlternativo::instance();
        w->txtAttach->clear();
        w->setCampo(QStringLiteral("De"), pedido.de);
        w->setCampo(QStringLiteral("Para"), pedido.para);
        w->setCampo(QStringLiteral("Asunto"), AsuntoRespuesta(pedido.asunto));
        ponerCuerpo(w, pedido);
    }
    w->recordarPedido(pedido);
    return w;
}

// The one composer is free for another message. A send under way goes on by itself (as when
// its window closes); a message on screen, not sent, is the user's: it is put aside only when the
// user says so. False, the composer left on screen in front, when it is not free.
bool liberarRedaccion() {
    if (!FrmEnviarAlternativo::cargada()) return true;
    FrmEnviarAlternativo* w = FrmEnviarAlternativo::instance();
    if (w->enviando()) {
        FrmEnviarAlternativo::descargar();
        if (!FrmEnviarAlternativo::cargada()) return true;
        // Its message is still being read from the editor: it is handed over in a moment.
        Dialogs::MsgBox(QStringLiteral("El formulario de envío está preparando el envío de «%1». Vuelva a intentarlo "
                                       "en unos segundos.")
                            .arg(w->campo(QStringLiteral("Asunto"))),
                        Dialogs::OKOnly | Dialogs::Exclamation, FrmEnviarAlternativo::kCaption);
        return false;
    }
    if (!w->isVisible() || !w->sinEnviar()) return true;
    if (Dialogs::MsgBox(QStringLiteral("El formulario de envío tiene un mensaje sin enviar: «%1» para %2.\n\n"
                                       "¿Lo descarta para abrir el nuevo?")
                            .arg(w->campo(QStringLiteral("Asunto")), w->campo(QStringLiteral("Para"))),
                        Dialogs::YesNo | Dialogs::Question | Dialogs::DefaultButton2,
                        FrmEnviarAlternativo::kCaption) == Dialogs::Yes)
        return true;
    w->raise();
    w->activateWindow();
    return false;
}

// The ticket-opened notice goes on the one composer: a message the user has on screen there is
// taken aside and put back after it, and a send under way goes on by itself.
void avisarTicketIniciado(const PedidoRedaccion& pedido, const QString& aux) {
    std::optional<RedaccionDevuelta> enPantalla;
    if (FrmEnviarAlternativo::cargada()) {
        FrmEnviarAlternativo* abierta = FrmEnviarAlternativo::instance();
        if (abierta->isVisible() && !abierta->enviando() && abierta->sinEnviar()) enPantalla = abierta->redaccion();
        FrmEnviarAlternativo::descargar();
    }
    FrmEnviarAlternativoEstado& st = FrmEnviarAlternativoEstado::instance();
    FrmEnviarAlternativo* w = FrmEnviarAlternativo::instance();
    st.terminarUso();
    st.lCpteOT = pedido.ot;
    st.lMensajeOT = pedido.mensajeOT;
    st.EsTicket = true;
    st.EnvioManual = true;
    st.CmbCuenta = pedido.cuentaLista;
    st.ArchivoWeb.clear();
    st.UIDLContestado.clear();
    w->TxtMensaje->setText(aux + QLatin1Char('\n') + QStringLiteral("TICKET NRO: ") + pedido.ot);
    w->setCampo(QStringLiteral("De"), kRemitenteTicket);
    st.Cfg_email_Nombre = kRemitenteTicket;
    w->setCampo(QStringLiteral("Para"), pedido.para);
    w->setCampo(QStringLiteral("Asunto"), QStringLiteral("Ticket ") + pedido.ot + QStringLiteral(" iniciado."));
    w->ponerEnvioDePagina(QString(), QString(), false);
    w->WebBrowser1->hide();
    w->TxtMensaje->show();
    w->cmdSend_Click();
    FrmEnviarAlternativo::descargar();
    if (enPantalla) {
        // Whoever waited on it modal was let go when it closed.
        enPantalla->pedido.modal = false;
        ReabrirRedaccion(*enPantalla);
    }
}

}  // namespace

QWidget* AbrirRedaccion(const PedidoRedaccion& pedido) {
    switch (pedido.modo) {
        case PedidoRedaccion::Nuevo:
        case PedidoRedaccion::Responder:
        case PedidoRedaccion::Reenviar:
            if (!liberarRedaccion())
                return FrmEnviarAlternativo::cargada() ? FrmEnviarAlternativo::instance() : nullptr;
            return mostrar(llenar(pedido), pedido.modal);
        case PedidoRedaccion::TicketIniciado: {
            QString aux;
            const QString usuario = Sesion::instance().UsuarioLogeado;
            const QString valor = clave(QStringLiteral("MAILAUTOMATICAOT_") + usuario, &aux);
            if (valor.isEmpty() || valor.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0) return nullptr;
            avisarTicketIniciado(pedido, aux);
            return nullptr;
        }
    }
    return nullptr;
}

void ReabrirRedaccion(const RedaccionDevuelta& redaccion) {
    PedidoRedaccion pedido = redaccion.pedido;
    // The page as it was written, when the editor held one: the page asked for first may be gone.
    if (!redaccion.pagina.isEmpty()) {
        pedido.pagina = redaccion.pagina;
        pedido.cuerpo = PedidoRedaccion::Pagina;
    }
    FrmEnviarAlternativo* w = llenar(pedido);
    w->ponerRedaccion(redaccion);
    if (!redaccion.pagina.isEmpty()) {
        // The file was only the way into the editor.
        QObject::connect(
            w->WebBrowser1, &HtmlEditor::Finalizado, w, [archivo = redaccion.pagina] { QFile::remove(archivo); },
            Qt::SingleShotConnection);
    }
    mostrar(w, pedido.modal);
}

void RegistrarComposer() {
    Registro::registrar(Registro::Ventana{QStringLiteral("FrmEnviarAlternativo"), FrmEnviarAlternativo::kCaption,
                                          [] { return AbrirRedaccion(Registro::PedidoRedaccion{}); }});
    Registro::registrar(Registro::Redactor{AbrirRedaccion});
    // A reply's record the database could not take when it went: written later in the run, or by
    // the next one. Sent rows keep their pictures under the attachments root the mailbox read
    // from the settings, at the time of writing.
    RegistrosPendientes::registrar();
    KeptWrites::registerKind(MovimientoRespuesta::kTipoPendiente, MovimientoRespuesta::tipoPendiente());
    RegistrosPendientes::ponerRaizAdjuntos([] { return FrmHistoricoEstado::instance().DirAdjuntos; });
}
