#include "htmleditor/HtmlEditor.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <algorithm>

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

QString HtmlEditor::html() const { return htmlDe(*document()); }

QString HtmlEditor::htmlDe(const QTextDocument& documento) {
    // Qt's own properties mean nothing to a mail reader and some clients show them.
    static const QRegularExpression qt(QStringLiteral("-qt-[a-z-]+:[^;\"]*;?\\s*"));
    QString texto = documento.toHtml();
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

bool HtmlEditor::execCommand(const QString& comando, const QVariant& valor) {
    const auto es = [&](const char* nombre) { return comando.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0; };
    QTextCursor cursor = textCursor();
    const QTextCharFormat actual = cursor.charFormat();
    QTextCharFormat f;
    if (es("Bold")) {
        f.setFontWeight(actual.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    } else if (es("Italic")) {
        f.setFontItalic(!actual.fontItalic());
    } else if (es("Underline")) {
        f.setFontUnderline(!actual.fontUnderline());
    } else if (es("ForeColor") || es("BackColor")) {
        bool ok = false;
        const qlonglong numero = valor.toLongLong(&ok);
        if (!ok || numero < 0) return false;
        const QColor color(int(numero & 0xFF), int((numero >> 8) & 0xFF), int((numero >> 16) & 0xFF));
        if (es("ForeColor")) f.setForeground(color);
        else f.setBackground(color);
    } else if (es("FontName")) {
        if (valor.toString().trimmed().isEmpty()) return false;
        f.setFontFamilies(QStringList{valor.toString().trimmed()});
    } else if (es("FontSize")) {
        // The HTML sizes 1 to 7 in points, as browsers draw them.
        static const int puntos[] = {8, 10, 12, 14, 18, 24, 36};
        const int tam = valor.toInt();
        if (tam < 1 || tam > 7) return false;
        f.setFontPointSize(puntos[tam - 1]);
    } else if (es("CreateLink")) {
        const QString direccion = valor.toString().trimmed();
        if (direccion.isEmpty()) return false;
        f.setAnchor(true);
        f.setAnchorHref(direccion);
        f.setForeground(QColor(Qt::blue));
        f.setFontUnderline(true);
        if (!cursor.hasSelection()) {
            cursor.insertText(direccion, f);
            setTextCursor(cursor);
            return true;
        }
    } else if (es("JustifyLeft") || es("JustifyCenter") || es("JustifyRight") || es("JustifyFull")) {
        setAlignment(es("JustifyLeft") ? Qt::AlignLeft : es("JustifyCenter") ? Qt::AlignHCenter
                     : es("JustifyRight") ? Qt::AlignRight : Qt::AlignJustify);
        return true;
    } else if (es("Indent") || es("Outdent")) {
        // A margin, not Qt's own indent property: mail readers know only the margin.
        QTextBlockFormat b = cursor.blockFormat();
        b.setLeftMargin(std::max(0.0, b.leftMargin() + (es("Indent") ? 40.0 : -40.0)));
        cursor.mergeBlockFormat(b);
        return true;
    } else if (es("InsertOrderedList") || es("InsertUnorderedList")) {
        const QTextListFormat::Style estilo = es("InsertOrderedList") ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
        // The same list again takes the paragraphs out of it, as the command toggles.
        if (QTextList* lista = cursor.currentList(); lista && lista->format().style() == estilo) {
            for (QTextBlock b = document()->findBlock(cursor.selectionStart());
                 b.isValid() && b.position() <= cursor.selectionEnd(); b = b.next()) {
                lista->remove(b);
                QTextCursor c(b);
                QTextBlockFormat bf = b.blockFormat();
                bf.setIndent(0);
                c.setBlockFormat(bf);
            }
        } else {
            cursor.createList(estilo);
        }
        return true;
    } else if (es("InsertHorizontalRule")) {
        cursor.insertHtml(QStringLiteral("<hr />"));
        setTextCursor(cursor);
        return true;
    } else {
        return false;
    }
    // Character formats act on the selection, or on what is typed next.
    mergeCurrentCharFormat(f);
    return true;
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
