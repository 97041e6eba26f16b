/*
 * Builds the HTML body of a message and ties its images to inline parts. Componer joins the
 * comment, the message and the footer, and Documento wraps the result as a page. For images,
 * FuentesDeImagenes lists the sources as written, ImagenEnLinea and ImagenDeDatos make a part with
 * a content id from an address, and ReferenciarImagenes puts the ids in place of the sources.
 */
#include "mail_send/CuerpoEnvio.h"

#include <QRegularExpression>
#include <QUrl>

#include "mail_send/ArchivoDeUrl.h"
#include "mail_send/HtmlCorreo.h"

namespace CuerpoEnvio {

// The order matters. Escaping comes first, or it would turn the inserted tags into text; spaces
// are replaced before line breaks, because the break tag itself contains a space; and "\r\n" goes
// before "\n", or a stray "\r" would remain.
QString ComentarioHtml(const QString& comentario) {
    QString html = comentario.toHtmlEscaped();
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    html.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    html.replace(QLatin1String("\r\n"), QLatin1String("<br />"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br />"));
    return html;
}

// The comment must already be HTML, since it is inserted as it is. Only a manual message is
// converted from text; otherwise `mensaje` is taken as HTML. Any position other than kArriba puts
// the comment below.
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

QString Documento(const QString& cuerpo) {
    if (cuerpo.left(6).compare(QLatin1String("<HTML>"), Qt::CaseInsensitive) == 0) return cuerpo;
    return QStringLiteral("<HTML><BODY>") + cuerpo + QStringLiteral("</BODY></HTML>");
}

// Works on UTF-8 bytes: "año 1.png" becomes "a=C3=B1o=201.png". "=" is escaped too, so different
// names cannot give the same id.
QString ContentId(const QString& nombre) {
    QString id;
    for (const char c : nombre.toUtf8()) {
        // Where char is signed, bytes from 0x80 up would be negative and give a wrong hex text.
        const auto b = static_cast<unsigned char>(c);
        const bool propio = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '.' ||
                            b == '_' || b == '-';
        if (propio)
            id += QLatin1Char(c);
        else
            id += QStringLiteral("=%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return id;
}

QString SitioProducto() { return QStringLiteral("https://www.zedanorplus.com.ar"); }

QString Pie() {
    return QStringLiteral("<style type=\"text/css\">.style1 {text-align: center;color: #FFFFFF;}.style2 {background-color: #C0C0C0;}"
                          "</style><br /><br /><br /><br /><br /><br />"
                          "<table style=\"width: 100%\" class=\"style2\"><tr><td class=\"style1\"><a href=\"") +
           SitioProducto() +
           QStringLiteral("\"><strong>Sofware desarrollado por ZEDANOR Plus - Soluciones Ziradarodars</strong></a></td></tr></table>");
}

// Drops one closing ";" and the outer blanks with it; a list without that ";" comes back
// unchanged.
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
    // A query or a fragment names no file (an escaped "?" or "#" in a name stays escaped).
    const qsizetype fin = direccion.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    const QString nombre = ArchivoDeUrl(fin < 0 ? direccion : direccion.left(fin));
    if (nombre.trimmed().isEmpty()) return std::nullopt;
    InlineImage imagen;
    imagen.path = QUrl(direccion).toLocalFile();
    // The index keeps images of the same name from different folders apart: "logo.png" with index
    // 2 gives "logo.png2".
    imagen.contentId = ContentId(nombre + QString::number(indice));
    imagen.fileName = nombre;
    return imagen;
}

std::optional<InlineImage> ImagenDeDatos(const QString& direccion, int indice) {
    static const QRegularExpression forma(QStringLiteral("^data:(image/[a-z0-9.+-]+);base64,"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(direccion);
    if (!m.hasMatch()) return std::nullopt;
    // Decoding stops at the first invalid character, so damaged data gives no image instead of a
    // partial one.
    const auto datos = QByteArray::fromBase64Encoding(QStringView(direccion).mid(m.capturedEnd()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!datos || datos.decoded.isEmpty()) return std::nullopt;
    InlineImage imagen;
    imagen.data = datos.decoded;
    imagen.mimeType = m.captured(1).toLower();
    // For "image/svg+xml" and index 3 the name is "imagen3.svg". Its characters are all ones
    // ContentId would keep, so it serves as the id unescaped.
    imagen.fileName = QStringLiteral("imagen%1.%2")
                          .arg(indice)
                          .arg(imagen.mimeType.section(QLatin1Char('/'), 1).section(QLatin1Char('+'), 0, 0));
    imagen.contentId = imagen.fileName;
    return imagen;
}

QString ReferenciarImagen(const QString& html, const QString& fuente, const QString& contentId) {
    if (fuente.isEmpty()) return html;
    return ReferenciarImagenes(html, {{fuente, contentId}});
}

namespace {
const QRegularExpression& atributoSrc() {
    // Group 1 holds a double-quoted value, group 2 a single-quoted one. Users test the start of
    // group 1, not its text, because an empty quoted value also matches.
    static const QRegularExpression atributo(QStringLiteral("\\b(?i:src)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    return atributo;
}
}  // namespace

// Sources come in document order, repeats included, with their escapes untouched, so they can
// serve as keys for ReemplazarFuentes.
QStringList FuentesDeImagenes(const QString& html) {
    QStringList fuentes;
    static const QRegularExpression imagen(QStringLiteral("<img\\b[^<>]*>"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = imagen.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = atributoSrc().match(it.next().captured());
        if (!m.hasMatch()) continue;
        const QString fuente = m.captured(m.capturedStart(1) >= 0 ? 1 : 2);
        if (!fuente.isEmpty()) fuentes << fuente;
    }
    return fuentes;
}

QString FuenteLeida(const QString& fuente) {
    if (!fuente.contains(QLatin1Char('&'))) return fuente;
    QString r = fuente;
    r.replace(QLatin1String("&quot;"), QLatin1String("\""));
    r.replace(QLatin1String("&#39;"), QLatin1String("'"));
    r.replace(QLatin1String("&lt;"), QLatin1String("<"));
    r.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // Must be last: "&amp;lt;" has to become "&lt;", not "<".
    r.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return r;
}

// Replaces only the charset value (group 2), so quotes and the rest of the tag stay. This covers a
// charset attribute as well as one inside a content text; nothing is added when no tag declares
// one.
QString DeclararUtf8(const QString& html) {
    static const QRegularExpression meta(QStringLiteral("(<meta\\b[^<>]*?\\bcharset\\s*=\\s*[\"']?)([^\"'\\s;/>]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString r;
    qsizetype desde = 0;
    for (auto it = meta.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        r += QStringView(html).mid(desde, m.capturedStart(2) - desde);
        r += QLatin1String("utf-8");
        desde = m.capturedEnd(2);
    }
    // A match ends past the start of its tag, so zero means there was none.
    if (desde == 0) return html;
    r += QStringView(html).mid(desde);
    return r;
}

QString ReferenciarImagenes(const QString& html, const QHash<QString, QString>& contentIds) {
    QHash<QString, QString> nuevas;
    for (auto it = contentIds.cbegin(); it != contentIds.cend(); ++it)
        nuevas.insert(it.key(), QStringLiteral("cid:") + *it);
    return ReemplazarFuentes(html, nuevas);
}

// Keys must equal the attribute's text exactly, escapes and case included. Matching runs on the
// original text, so a value just written is not replaced again.
QString ReemplazarFuentes(const QString& html, const QHash<QString, QString>& nuevas) {
    if (nuevas.isEmpty()) return html;
    const QRegularExpression& atributo = atributoSrc();
    // Built piece by piece: a name may hold characters a replacement text would read.
    QString resultado;
    qsizetype desde = 0;
    for (auto it = atributo.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int grupo = m.capturedStart(1) >= 0 ? 1 : 2;
        const auto nueva = nuevas.constFind(m.captured(grupo));
        // `desde` stays put here, so the skipped source is copied with the next piece or the tail.
        if (nueva == nuevas.constEnd() || nueva.key().isEmpty()) continue;
        resultado += QStringView(html).mid(desde, m.capturedStart(grupo) - desde);
        resultado += *nueva;
        desde = m.capturedEnd(grupo);
    }
    resultado += QStringView(html).mid(desde);
    return resultado;
}

}  // namespace CuerpoEnvio
