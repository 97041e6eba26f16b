/*
 * Writes a rich document or plain text as HTML by appending to one string. body() walks the blocks
 * and keeps track of the open list, contenido() walks the runs of a block, and fragmento()
 * compares each run with the default font and wraps its escaped text. bodyOfText() gives plain
 * lines the same form without building a document. page() supplies the font and white-space rule
 * that the pieces count on, so a body shown without it loses its base font and its runs of blanks.
 */
#include "htmleditor/CompactHtml.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace CompactHtml {

namespace {

void texto(QString& html, QStringView t) {
    // Quotes pass unchanged, so this serves only text between tags; attribute values go through
    // atributo().
    for (const QChar c : t) {
        switch (c.unicode()) {
            case '&': html += QLatin1String("&amp;"); break;
            case '<': html += QLatin1String("&lt;"); break;
            case '>': html += QLatin1String("&gt;"); break;
            case QChar::LineSeparator: html += QLatin1String("<br>"); break;
            default: html += c;
        }
    }
}

// toHtmlEscaped() escapes the double quote but not the single one, so the result must stand
// between double quotes.
QString atributo(const QString& valor) { return valor.toHtmlEscaped(); }

// A family name as a quoted CSS string: its own quotes and escapes cannot end it.
QString familiaCss(const QString& familia) {
    QString f = familia;
    f.remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
    return QLatin1Char('\'') + f + QLatin1Char('\'');
}

// One run: its text inside the tags its format needs beyond the document's font.
void fragmento(QString& html, const QTextFragment& f, const QFont& base) {
    const QTextCharFormat cf = f.charFormat();
    if (cf.isImageFormat()) {
        const QTextImageFormat imagen = cf.toImageFormat();
        // Neighbouring pictures with the same format share one run, which holds one placeholder
        // character for each: a text of length 2 gives two img tags.
        for (qsizetype i = 0; i < f.text().size(); ++i)
            html += QStringLiteral("<img src=\"") + atributo(imagen.name()) + QStringLiteral("\">");
        return;
    }
    QString estilo;
    // hasProperty() tells a colour set on the run from a default one, so text nobody coloured gets
    // no style.
    if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
        estilo += QStringLiteral("color:") + cf.foreground().color().name() + QLatin1Char(';');
    if (cf.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList familias = cf.fontFamilies().toStringList();
        if (!familias.isEmpty() && familias.first() != base.family())
            estilo += QStringLiteral("font-family:") + familiaCss(familias.first()) + QLatin1Char(';');
    }
    // With a 10pt base, a 12pt run gets "font-size:12pt;" and a 10pt run nothing. A base font
    // sized in pixels reports -1, so any point size set on a run is then written.
    if (cf.hasProperty(QTextFormat::FontPointSize) && cf.fontPointSize() > 0 && cf.fontPointSize() != base.pointSizeF())
        estilo += QStringLiteral("font-size:") + QString::number(cf.fontPointSize()) + QStringLiteral("pt;");
    QString abrir, cerrar;
    // Opening tags are appended and closing ones prepended, which keeps the nesting right: bold
    // and italic give "<b><i>" before the text and "</i></b>" after it.
    const auto envolver = [&](const QString& inicio, const QString& fin) {
        abrir += inicio;
        cerrar.prepend(fin);
    };
    if (cf.isAnchor() && !cf.anchorHref().isEmpty())
        envolver(QStringLiteral("<a href=\"") + atributo(cf.anchorHref()) + QStringLiteral("\">"),
                 QStringLiteral("</a>"));
    if (!estilo.isEmpty())
        envolver(QStringLiteral("<span style=\"") + atributo(estilo) + QStringLiteral("\">"),
                 QStringLiteral("</span>"));
    // Weights between Normal and Bold also become <b>; lighter ones are not written.
    if (cf.fontWeight() > QFont::Normal) envolver(QStringLiteral("<b>"), QStringLiteral("</b>"));
    if (cf.fontItalic()) envolver(QStringLiteral("<i>"), QStringLiteral("</i>"));
    // Browsers underline links by themselves, so a link's underline is not spelled out.
    if (cf.fontUnderline() && !cf.isAnchor()) envolver(QStringLiteral("<u>"), QStringLiteral("</u>"));
    if (cf.fontStrikeOut()) envolver(QStringLiteral("<s>"), QStringLiteral("</s>"));
    html += abrir;
    texto(html, f.text());
    html += cerrar;
}

void contenido(QString& html, const QTextBlock& bloque, const QFont& base) {
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        if (it.fragment().isValid()) fragmento(html, it.fragment(), base);
    }
}

// Left or unset alignment gives an empty string, which body() takes as needing no block of its
// own.
QString alineacion(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignJustify) return QStringLiteral("justify");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    return {};
}

// Whatever is not one of the three bullet styles counts as ordered, so letters and roman numerals
// also become a plain <ol>. The opening and closing tags both ask here and so agree.
bool ordenada(const QTextList* lista) {
    const QTextListFormat::Style s = lista->format().style();
    return s != QTextListFormat::ListDisc && s != QTextListFormat::ListCircle && s != QTextListFormat::ListSquare;
}

}  // namespace

QString body(const QTextDocument& documento) {
    const QFont base = documento.defaultFont();
    QString html;
    html.reserve(documento.characterCount() + documento.characterCount() / 8 + 128);
    const QTextList* listaAbierta = nullptr;
    for (QTextBlock b = documento.begin(); b.isValid(); b = b.next()) {
        const QTextList* lista = b.textList();
        // Items of one list share the same QTextList pointer, so a change of pointer closes the
        // open list before the next opens, even between two adjacent lists. A block outside lists
        // has a null pointer and just closes.
        if (lista != listaAbierta) {
            if (listaAbierta) html += ordenada(listaAbierta) ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
            if (lista) html += ordenada(lista) ? QStringLiteral("<ol>") : QStringLiteral("<ul>");
            listaAbierta = lista;
        }
        if (lista) {
            html += QStringLiteral("<li>");
            contenido(html, b, base);
            html += QStringLiteral("</li>");
            continue;
        }
        const QString alineada = alineacion(b.blockFormat().alignment());
        // A div starts and ends its own line, so it takes no <br>: "a", a centred "b" and "c" give
        // a<br>, then the div holding b, then c.
        if (!alineada.isEmpty()) {
            html += QStringLiteral("<div style=\"text-align:") + alineada + QStringLiteral("\">");
            contenido(html, b, base);
            html += QStringLiteral("</div>");
        } else {
            contenido(html, b, base);
            // The last paragraph ends the text: no blank line of its own after it.
            if (b.next().isValid()) html += QStringLiteral("<br>");
        }
    }
    // The loop closes a list only on reaching a later block, so one that ends the document is
    // closed here.
    if (listaAbierta) html += ordenada(listaAbierta) ? QStringLiteral("</ol>") : QStringLiteral("</ul>");
    return html;
}

QString bodyOfText(QStringView t) {
    QString html;
    html.reserve(t.size() + t.size() / 8 + 16);
    qsizetype desde = 0;
    // A line ends at "\n", "\r\n", a lone "\r" (as old mail programs wrote) or a paragraph
    // separator.
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i < t.size() && t.at(i) != u'\n' && t.at(i) != u'\r' && t.at(i) != QChar::ParagraphSeparator) continue;
        texto(html, t.mid(desde, i - desde));
        if (i < t.size()) html += QStringLiteral("<br>");
        if (i + 1 < t.size() && t.at(i) == u'\r' && t.at(i + 1) == u'\n') ++i;
        desde = i + 1;
    }
    return html;
}

QString page(const QFont& base, const QString& cuerpo) {
    QString html;
    html.reserve(cuerpo.size() + 160);
    // Blanks and tabs as typed: an order's columns arrive aligned. The markup holds no line
    // break of its own, which pre-wrap would show as one.
    QString estilo =
        QStringLiteral("white-space:pre-wrap; font-family:") + familiaCss(base.family()) + QLatin1Char(';');
    // pointSizeF() is -1 for a font sized in pixels; the page then states no size.
    if (base.pointSizeF() > 0)
        estilo += QStringLiteral(" font-size:") + QString::number(base.pointSizeF()) + QStringLiteral("pt;");
    // familiaCss() leaves double quotes in the name, so the style must be escaped before it enters
    // the attribute.
    html += QStringLiteral("<html><body style=\"") + atributo(estilo) + QStringLiteral("\">");
    html += cuerpo;
    html += QStringLiteral("</body></html>");
    return html;
}

// The same default font must go to both: body() leaves out what equals it and page() states it
// once.
QString fromDocument(const QTextDocument& documento) { return page(documento.defaultFont(), body(documento)); }

}  // namespace CompactHtml
