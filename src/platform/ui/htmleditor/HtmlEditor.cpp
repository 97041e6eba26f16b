#include "htmleditor/HtmlEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include "workstation/Windows1252.h"

namespace {

// A picture larger than this is not a picture of a mail; reading it would stall the window.
constexpr qint64 kMaximoImagen = 16 * 1024 * 1024;

QString ruta(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0) return QLatin1Char(':') + url.path();
    if (url.isLocalFile()) return url.toLocalFile();
    return QString();
}

QString decodificar(const QByteArray& bytes) {
    // Qt's core knows no Windows code pages: the suite's pages declare windows-1252.
    static const QRegularExpression cp1252(QStringLiteral("charset\\s*=\\s*[\"']?(windows-1252|iso-8859-1|latin1)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString cabeza = QString::fromLatin1(bytes.left(2048));
    if (cp1252.match(cabeza).hasMatch()) return Windows1252::decode(bytes);
    QStringDecoder decoder(QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

}  // namespace

HtmlEditor::HtmlEditor(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
}

bool HtmlEditor::cargarPagina(const QUrl& pagina) {
    const QString archivo = ruta(pagina);
    QFile f(archivo);
    bool ok = !archivo.isEmpty() && f.open(QIODevice::ReadOnly);
    pagina_ = pagina;
    document()->setBaseUrl(pagina);
    if (ok) {
        setHtml(decodificar(f.readAll()));
    } else {
        clear();
    }
    Q_EMIT Finalizado(pagina);
    return ok;
}

void HtmlEditor::cargarHtml(const QString& html, const QUrl& base) {
    pagina_ = QUrl();
    document()->setBaseUrl(base);
    setHtml(html);
}

QString HtmlEditor::html() const {
    // Qt's own properties mean nothing to a mail reader and some clients show them.
    static const QRegularExpression qt(QStringLiteral("-qt-[a-z-]+:[^;\"]*;?\\s*"));
    QString texto = toHtml();
    texto.remove(qt);
    texto.replace(QStringLiteral(" style=\"\""), QString());
    return texto;
}

QStringList HtmlEditor::imagenes() const {
    QStringList fuentes;
    for (QTextBlock bloque = document()->begin(); bloque.isValid(); bloque = bloque.next()) {
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragmento = it.fragment();
            if (!fragmento.charFormat().isImageFormat()) continue;
            // Adjacent pictures of the same format share one fragment, one character each.
            for (int k = 0; k < fragmento.length(); ++k) fuentes << fragmento.charFormat().toImageFormat().name();
        }
    }
    return fuentes;
}

QUrl HtmlEditor::direccion(const QString& imagen) const {
    const QUrl url(imagen);
    return url.isRelative() ? document()->baseUrl().resolved(url) : url;
}

void HtmlEditor::pegarHtml(const QString& html) { textCursor().insertHtml(html); }

void HtmlEditor::insertarImagen(const QString& archivo) {
    const QFileInfo info(archivo);
    const QString canonica = info.canonicalFilePath();
    if (canonica.isEmpty()) return;
    insertadas_.insert(canonica);
    QTextImageFormat formato;
    formato.setName(QUrl::fromLocalFile(info.absoluteFilePath()).toString());
    textCursor().insertImage(formato);
}

QVariant HtmlEditor::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? document()->baseUrl().resolved(name) : name;
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) return QTextEdit::loadResource(type, name);
    // Anything not read here must still come back non-null: the document would fetch it itself.
    QImage blanco(1, 1, QImage::Format_ARGB32_Premultiplied);
    blanco.fill(Qt::transparent);
    const QVariant nada = type == QTextDocument::ImageResource ? QVariant(blanco) : QVariant(QString());
    const QString archivo = ruta(url);
    if (archivo.isEmpty()) return nada;
    const QFileInfo info(archivo);
    // Only plain files: a device or a pipe named by a page would never end.
    if (!archivo.startsWith(QLatin1Char(':')) && (!info.isFile() || info.size() > kMaximoImagen)) return nada;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return nada;
    const QByteArray bytes = f.read(kMaximoImagen);
    if (type == QTextDocument::ImageResource) return bytes;
    return decodificar(bytes);
}
