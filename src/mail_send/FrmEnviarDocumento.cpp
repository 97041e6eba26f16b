// The document mail of the composition window: a voucher, receipt, payment order or cash
// closing printed in the configured format and mailed with the texts of its mail event.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <optional>

#include "commontools/NumberText.h"
#include "core/MostrarError.h"
#include "core/Registro.h"
#include "core/Sesion.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "fields/TextBoxArray.h"
#include "mail_send/CorreoDocumento.h"
#include "mail_send/FrmEnviar.h"
#include "mail_send/FrmEnviarEstado.h"
#include "richtext/RichTextBox.h"

using namespace CorreoDocumento;

void FrmEnviar::VerificaeMail(QString& Cuenta, const QString& TC, const QString& IdComprobante, bool& PorPantalla, bool ForzarEnvio) {
    const StepRunner pasos(QStringLiteral("Aceptar"), mostrarErrorReporter());
    std::optional<EventoDocumento> evento;
    bool sinConfirmacion = false;
    if (ForzarEnvio) {
        PorPantalla = false;
    } else {
        if (!pasos.step([&] { evento = BuscarEvento(ConexionPrincipal(), TC); })) return;
        // No active event for the type: nothing is printed and nothing is said.
        if (!evento) return;
        sinConfirmacion = evento->sinConfirmacion;
    }

    ImpresionCorreo impresion(pasos, Cuenta, TC, IdComprobante, PorPantalla);
    if (!impresion.preparar() || !impresion.imprimirHtml()) return;
    // A preview shows the document once: there is nothing to convert or mail.
    if (PorPantalla) return;
    if (!impresion.imprimirAdjunto()) {
        // A document whose file is missing is not mailed.
        Dialogs::MsgBox(QStringLiteral("No se envió el correo: no se pudo generar el archivo del comprobante %1 %2.")
                            .arg(TC.trimmed(), IdComprobante.trimmed()),
                        Dialogs::Exclamation | Dialogs::OKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    impresion.formulas() = QStringList{QString()};

    const QString pie = GeneraArchivoPie();
    FrmEnviarEstado& st = FrmEnviarEstado::instance();
    FrmEnviar* w = nullptr;
    if (!impresion.paso([&] {
            st.prepararDocumento(!sinConfirmacion, pie, TC, IdComprobante, Cuenta);
            w = instance();
            // A cash closing goes without attachment.
            w->txtAttach->setText(impresion.grupo() == Grupo::CierreCaja ? QString() : impresion.adjunto());
            const int mensaje = w->campo(QStringLiteral("Mensaje"));
            if (ForzarEnvio) {
                w->TxtFields->setText(mensaje, QString());
                w->TxtComen->clear();
                return;
            }
            w->TxtFields->setText(w->campo(QStringLiteral("De")), CommonTools::NullToText(evento->de));
            QString para = Registro::impresionDocumentos().mailsCuenta(TC, Cuenta);
            if (para.trimmed().isEmpty()) para = CommonTools::NullToText(evento->para);
            w->TxtFields->setText(w->campo(QStringLiteral("Para")), para);
            w->TxtFields->setText(w->campo(QStringLiteral("Asunto")), CommonTools::NullToText(evento->asunto) + QLatin1Char('(') + TC +
                                                                         QLatin1Char(' ') + IdComprobante + QLatin1Char(')'));
            w->TxtFields->setText(mensaje, evento->mensaje.isNull() ? QString() : evento->mensaje.toString());
        }))
        return;
    st.MostrarAntes = false;
    const QString html = impresion.archivoHtml();
    if (sinConfirmacion) {
        w->cmdSend_Click();
        descargar();
        QFile::remove(html);
    } else {
        st.MostrarAntes = true;
        // The HTML print goes with the window: deleted when the window closes.
        QObject::connect(w, &QObject::destroyed, [html] { QFile::remove(html); });
        mostrar();
    }
}
