// The composer's message taken as it stands, and put back: a send handed over that did not reach
// everyone gives the user their message again (RedaccionDevuelta).
#include <QFileInfo>
#include <QLineEdit>
#include <QUuid>

#include "commontools/EscrituraArchivo.h"
#include "composer/FrmEnviarAlternativo.h"
#include "composer/FrmEnviarAlternativoEstado.h"
#include "composer/RedaccionDevuelta.h"
#include "core/EstadoCorreo.h"
#include "fields/TextBoxArray.h"
#include "htmleditor/HtmlEditor.h"
#include "mail_send/ConsultaDestinatarios.h"
#include "richtext/RichTextBox.h"
#include "workstation/Workstation.h"

namespace {

// The editor's page as written, in a new file beside the page it came from (its pictures'
// addresses are that page's own): UTF-8 behind its mark, as the engine reads it first. "" when
// the editor holds nothing written or the file cannot be written whole.
QString paginaEscrita(const HtmlEditor& editor) {
    const QString html = editor.paginaEscrita();
    if (html.isEmpty()) return {};
    const QUrl cargada = editor.pagina();
    const QString carpeta =
        cargada.isLocalFile() ? QFileInfo(cargada.toLocalFile()).absolutePath() : Workstation::TemporaryFolder();
    const QString archivo =
        QStringLiteral("%1/devuelto-%2.htm").arg(carpeta, QUuid::createUuid().toString(QUuid::Id128));
    if (!CommonTools::EscribirArchivo(archivo, QByteArrayLiteral("\xEF\xBB\xBF") + html.toUtf8())) return {};
    return archivo;
}

}  // namespace

RedaccionDevuelta FrmEnviarAlternativo::redaccion() const {
    RedaccionDevuelta d;
    if (pedido_) d.pedido = *pedido_;
    d.estado = FrmEnviarAlternativoEstado::instance();
    d.de = campo(QStringLiteral("De"));
    d.para = campo(QStringLiteral("Para"));
    d.asunto = campo(QStringLiteral("Asunto"));
    d.adjuntos = txtAttach->text();
    d.respuesta = Text1->Text();
    if (!TxtMensaje->isHidden()) d.textoRtf = TxtMensaje->TextRTF();
    if (!WebBrowser1->isHidden()) d.pagina = paginaEscrita(*WebBrowser1);
    d.destinatario = destinatario_;
    d.tienen = destinatarios_.tienen();
    return d;
}

void FrmEnviarAlternativo::ponerRedaccion(const RedaccionDevuelta& d) {
    FrmEnviarAlternativoEstado::instance() = d.estado;
    setCampo(QStringLiteral("De"), d.de);
    if (d.sinAlcanzar.size() > 1) {
        // The chosen list of a multiple send, as the window leaves it after one that fell short.
        EstadoCorreo::instance().ListaDestinatarios = QStringList{QString()} + d.sinAlcanzar;
        setCampo(QStringLiteral("Para"), kSeleccionMultiple);
    } else {
        setCampo(QStringLiteral("Para"), d.sinAlcanzar.isEmpty() ? d.para : d.sinAlcanzar.first());
    }
    setCampo(QStringLiteral("Asunto"), d.asunto);
    txtAttach->setText(d.adjuntos);
    Text1->setText(d.respuesta);
    if (d.textoRtf) TxtMensaje->setTextRTF(*d.textoRtf);
    destinatarios_.empezar({});
    for (const QString& tiene : d.tienen) destinatarios_.llego(tiene);
    cambiado_ = true;
}
