#include "mail_send/NavegadorPagina.h"

#include <QStringDecoder>

#include "richtext/ColoresHtml.h"

QVariant NavegadorPagina::loadResource(int type, const QUrl& name) {
    QVariant recurso = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::HtmlResource || recurso.userType() != QMetaType::QByteArray) return recurso;
    // Read as the browser reads a page: its declared character set, else UTF-8.
    const QByteArray bytes = recurso.toByteArray();
    QStringDecoder decodificador = QStringDecoder::decoderForHtml(bytes);
    if (!decodificador.isValid()) decodificador = QStringDecoder(QStringDecoder::Utf8);
    const QString texto = decodificador(bytes);
    return ColoresParaQt(texto);
}
