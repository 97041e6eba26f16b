// The document mail of the HTML composer: the voucher printed as an HTML page becomes the
// body of the composition window's message.
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>
#include <optional>

#include "commontools/NumberText.h"
#include "composer/FrmEnviarAlternativo.h"
#include "core/MostrarError.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dialogs/StepRunner.h"
#include "fields/FieldHelper.h"
#include "fields/TextBoxArray.h"
#include "htmleditor/HtmlEditor.h"
#include "mail_send/CorreoDocumento.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"
#include "mailbox/FrmHistoricoEstado.h"

using namespace CorreoDocumento;

namespace {

// Waits, in a nested event loop, until the window is hidden or destroyed.
class EsperaCierre : public QObject {
public:
    explicit EsperaCierre(QWidget* w) : w_(w) {
        w->installEventFilter(this);
        QObject::connect(w, &QObject::destroyed, &loop_, &QEventLoop::quit);
    }
    void esperar() {
        // The visibility is tested first because a window already hidden would send no Hide event,
        // and the loop would have nothing to end it.
        if (w_ && w_->isVisible()) loop_.exec();
        // The QPointer is null if the window was destroyed during the wait; there is then no
        // filter to remove.
        if (w_) w_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == w_ && e->type() == QEvent::Hide) loop_.quit();
        // Returning false lets the window handle its own events, the Hide included: the filter
        // only watches.
        return false;
    }

private:
    QPointer<QWidget> w_;
    QEventLoop loop_;
};

// The page's lines joined without separators, as the message text.
QString paginaEnUnaLinea(const QString& archivo) {
    QFile f(archivo);
    // An unreadable page raises instead of giving empty text, so it cannot pass for a blank
    // message.
    if (!f.open(QIODevice::ReadOnly)) {
        throw BuzonError(ErrorNumbers::FileNotFound, QStringLiteral("No se pudo leer la página %1: %2").arg(archivo, f.errorString()));
    }
    QString texto = QString::fromUtf8(f.readAll());
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    return texto;
}

}  // namespace

// The voucher is printed to an HTML page, loaded in this composer's editor and then copied as text
// into FrmEnviar, the window that does the sending. A step that fails ends the method there, so
// the later steps can count on the earlier ones.
void FrmEnviarAlternativo::VerificaeMail(QString& Cuenta, const QString& TC, const QString& IdComprobante, bool& PorPantalla,
                                         bool ForzarEnvio) {
    const StepRunner pasos(QStringLiteral("Aceptar"), mostrarErrorReporter());
    std::optional<EventoDocumento> evento;
    bool sinConfirmacion = false;
    auto terminar = [] { descargar(); };
    // A forced send skips the event lookup: evento stays empty and sinConfirmacion false, so
    // FrmEnviar is shown to the user. Whatever reads evento further down must stay under the
    // !ForzarEnvio test.
    if (ForzarEnvio) {
        PorPantalla = false;
    } else {
        if (!pasos.step([&] { evento = BuscarEvento(ConexionPrincipal(), TC); })) return;
        if (!evento) {
            terminar();
            return;
        }
        sinConfirmacion = evento->sinConfirmacion;
    }

    ImpresionCorreo impresion(pasos, Cuenta, TC, IdComprobante, PorPantalla);
    if (!impresion.preparar() || !impresion.imprimirHtml()) return;
    if (PorPantalla) return;
    impresion.formulas() = QStringList{QString()};
    const QString html = impresion.archivoHtml();
    if (!impresion.paso([&] {
            FrmEnviarAlternativo* yo = instance();
            yo->WebBrowser1->show();
            yo->WebBrowser1->cargarPagina(QUrl::fromLocalFile(html));
            yo->update();
        }))
        return;

    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    FrmEnviar* w = nullptr;
    if (!impresion.paso([&] {
            st.prepararDocumento(!sinConfirmacion, html, TC, IdComprobante, Cuenta);
            st.DirAdjuntos = FrmHistoricoEstado::instance().DirAdjuntos;
            w = FrmEnviar::instance();
            w->txtAttach->clear();
            auto campo = [&](const char* nombre) { return FieldHelper::FieldIndex(QLatin1String(nombre), *w->TxtFields); };
            if (!ForzarEnvio) {
                w->TxtFields->setText(campo("De"), CommonTools::NullToText(evento->de));
                // The addresses registered for the account come first; the event's own recipient
                // is used only when those are blank.
                QString para = Registro::impresionDocumentos().mailsCuenta(TC, Cuenta);
                if (para.trimmed().isEmpty()) para = CommonTools::NullToText(evento->para);
                w->TxtFields->setText(campo("Para"), para);
                // For example, subject "Factura", TC "FC" and IdComprobante "0001" give
                // "Factura(FC 0001)", with no space before the parenthesis.
                w->TxtFields->setText(campo("Asunto"), CommonTools::NullToText(evento->asunto) + QLatin1Char('(') + TC + QLatin1Char(' ') +
                                                          IdComprobante + QLatin1Char(')'));
            }
            // Set for forced sends too, which get no sender, recipient or subject here.
            w->TxtFields->setText(campo("Mensaje"), paginaEnUnaLinea(html));
        }))
        return;
    st.MostrarAntes = false;
    if (sinConfirmacion) {
        w->cmdSend_Click();
        FrmEnviar::descargar();
    } else {
        // Modal before it is shown: the user handles it before anything else.
        w->setWindowModality(Qt::ApplicationModal);
        // The wait ends when the window hides or is destroyed; unloading it any earlier would take
        // it away while the user is still working in it.
        EsperaCierre(FrmEnviar::mostrar()).esperar();
        FrmEnviar::descargar();
    }
    // Deleted last, because the editor was given the file's address and the message text was read
    // from it.
    QFile::remove(html);
    terminar();
}
