#include "mail_send/CuerpoEnvio.h"

#include <QRegularExpression>
#include <QUrl>

#include "mail_send/ArchivoDeUrl.h"
#include "mail_send/HtmlCorreo.h"

namespace CuerpoEnvio {

QString ComentarioHtml(const QString& comentario) {
    QString html = comentario.toHtmlEscaped();
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    html.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    html.replace(QLatin1String("\r\n"), QLatin1String("<br />"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br />"));
    return html;
}

QString Componer(bool envioManual, const QString& posicion, const QString& comentarioHtml, const QString& mensaje) {
    const bool arriba = posicion == kArriba;
    QString cuerpo;
    if (envioManual) {
        QString texto = mensaje;
        const QString html = TextoAHtml(texto);
        cuerpo = arriba ? comentarioHtml + QStringLiteral("\r\n") + html : html + QStringLiteral("\r\n") + comentarioHtml;
    } else {
        cuerpo = arriba ? comentarioHtml + QStringLiteral("<br /><br />") + mensaje
                        : mensaje + QStringLiteral("<br /><br />") + comentarioHtml;
    }
    return cuerpo + QStringLiteral("<BR /><BR /><BR />") + Pie();
}

QString SitioProducto() { return QStringLiteral("https://www.zedanorplus.com.ar"); }

QString Pie() {
    return QStringLiteral("<style type=\"text/css\">.style1 {text-align: center;color: #FFFFFF;}.style2 {background-color: #C0C0C0;}"
                          "</style><br /><br /><br /><br /><br /><br />"
                          "<table style=\"width: 100%\" class=\"style2\"><tr><td class=\"style1\"><a href=\"") +
           SitioProducto() +
           QStringLiteral("\"><strong>Sofware desarrollado por ZEDANOR Plus - Soluciones Ziradarodars</strong></a></td></tr></table>");
}

QString Destinatarios(const QString& para) {
    const QString lista = para.trimmed();
    return lista.endsWith(QLatin1Char(';')) ? lista.chopped(1) : para;
}

QStringList Adjuntos(const QString& texto) {
    QStringList archivos;
    for (const QString& pieza : texto.split(QLatin1Char(';'))) {
        if (!pieza.trimmed().isEmpty()) archivos << pieza.trimmed();
    }
    return archivos;
}

std::optional<InlineImage> ImagenEnLinea(const QString& direccion, int indice) {
    if (!direccion.left(8).startsWith(QLatin1String("file:///"), Qt::CaseInsensitive)) return std::nullopt;
    const QString nombre = ArchivoDeUrl(direccion);
    if (nombre.trimmed().isEmpty()) return std::nullopt;
    InlineImage imagen;
    imagen.path = QUrl(direccion).toLocalFile();
    imagen.contentId = nombre + QString::number(indice);
    imagen.fileName = nombre;
    return imagen;
}

QString ReferenciarImagen(const QString& html, const QString& fuente, const QString& contentId) {
    if (fuente.isEmpty()) return html;
    const QRegularExpression atributo(QStringLiteral("\\b(?i:src)\\s*=\\s*([\"'])") + QRegularExpression::escape(fuente) +
                                      QStringLiteral("\\1"));
    // Built piece by piece: the name may hold characters a replacement text would read.
    QString resultado;
    qsizetype desde = 0;
    for (auto it = atributo.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString comilla = m.captured(1);
        resultado += html.mid(desde, m.capturedStart(1) - desde) + comilla + QStringLiteral("cid:") + contentId + comilla;
        desde = m.capturedEnd(0);
    }
    return resultado + html.mid(desde);
}

}  // namespace CuerpoEnvio
