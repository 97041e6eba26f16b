#include "htmleditor/EditorModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {

QString scriptLiteral(const QString& text) {
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}

const QChar kPieceInList(0x01);

}  // namespace

QString EditorModel::readScript(bool always) const {
    // Each element that is not editable (and inside none) is numbered the first time it is seen
    // and handed over once; a read after it copies the body's other children alone, so the cost
    // of a read is what is written. The head the composer puts at the body's start and what a
    // page made again adds for the engine alone are none of what was written.
    return QStringLiteral(
               "(function(marca, desde, siempre){"
               " if (!siempre && !window.buzonSucio && !window.buzonCursor) return null;"
               " if (!window.buzonEscucha) { window.buzonEscucha = true;"
               "   document.addEventListener('input', () => { window.buzonSucio = true; }, true);"
               "   document.addEventListener('selectionchange', () => { window.buzonCursor = true; });"
               "   window.buzonTeclas = 0; document.addEventListener('keydown', e => {"
               "     if (!e.ctrlKey && !e.altKey && !e.metaKey && ([...e.key].length === 1 || e.key === 'Backspace'"
               "       || e.key === 'Delete' || e.key === 'Enter')) ++window.buzonTeclas; }, true); }"
               " const escrito = !!window.buzonSucio; window.buzonSucio = false; window.buzonCursor = false;"
               " const b = document.body; if (!b) return null;"
               " const pegados = window.buzonPegados || (window.buzonPegados = {});"
               " for (const e of Array.from(b.querySelectorAll('[data-buzon-pegado]'))) {"
               "   const k = e.getAttribute('data-buzon-pegado');"
               "   if (!(k in pegados)) pegados[k] = e.innerHTML;"
               "   else if (pegados[k] !== e.innerHTML) { e.removeAttribute('data-buzon-pegado'); delete pegados[k]; } "
               "}"
               " const cuenta = (p, hasta) => { let i = 0; for (let c = p.firstChild; c && c !== hasta; c = "
               "c.nextSibling)"
               "   if (!(p === b && c.nodeType === 1 && c.hasAttribute('data-buzon-encabezado'))) ++i; return i; };"
               " const cursor = (() => { const s = getSelection(); if (!s || !s.rangeCount) return null;"
               "   const r = s.getRangeAt(0); let n = r.endContainer; const ruta = [n === b"
               "     ? cuenta(b, b.childNodes[r.endOffset] || null) : r.endOffset];"
               "   while (n !== b) { const p = n.parentNode; if (!p) return null;"
               "     if (p === b && n.nodeType === 1 && n.hasAttribute('data-buzon-encabezado')) return null;"
               "     ruta.unshift(cuenta(p, n)); n = p; }"
               "   return ruta; })();"
               " const nuevas = []; let id = desde;"
               " for (const e of b.querySelectorAll('[contenteditable=\"false\"]')) {"
               "   if (e.hasAttribute('data-buzon-pieza') || e.closest('[data-buzon-encabezado], "
               "[data-buzon-pegado]')) continue;"
               "   if (e.parentElement && e.parentElement.closest('[contenteditable=\"false\"]')) continue;"
               "   e.setAttribute('data-buzon-pieza', String(++id));"
               "   nuevas.push([String(id), e.outerHTML,"
               "     Array.from(e.querySelectorAll('img'), i => i.getAttribute('src') || '').filter(f => f),"
               "     e.getAttributeNames()]); }"
               " const marcar = e => document.createComment(marca + ':' + e.getAttribute('data-buzon-pieza'));"
               " const d = document.documentElement.cloneNode(false);"
               " for (const n of document.documentElement.childNodes) {"
               "   if (n !== b) { d.appendChild(n.cloneNode(true)); continue; }"
               "   const c = b.cloneNode(false); d.appendChild(c);"
               "   for (const h of b.childNodes) {"
               "     if (h.nodeType === 1 && h.hasAttribute('data-buzon-encabezado')) continue;"
               "     c.appendChild(h.nodeType === 1 && h.hasAttribute('data-buzon-pieza') ? marcar(h) : "
               "h.cloneNode(true)); } }"
               " for (const e of Array.from(d.querySelectorAll('[data-buzon-pegado]')))"
               "   e.replaceWith(document.createComment(marca + ':p' + e.getAttribute('data-buzon-pegado')));"
               " for (const e of Array.from(d.querySelectorAll('[data-buzon-pieza]'))) e.replaceWith(marcar(e));"
               " for (const e of Array.from(d.querySelectorAll('[data-buzon-rehecha], [data-buzon-propio]'))) "
               "e.remove();"
               " const imagenes = [];"
               " const w = document.createTreeWalker(d, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_COMMENT);"
               " for (let n = w.nextNode(); n; n = w.nextNode()) {"
               "   if (n.nodeType === 8) { if (n.data.startsWith(marca + ':'))"
               "     imagenes.push('\\u0001' + n.data.slice(marca.length + 1)); }"
               "   else if (n.localName === 'img' && n.getAttribute('src')) imagenes.push(n.getAttribute('src')); }"
               " return [d.outerHTML, imagenes, nuevas, id, cursor, window.buzonTeclas, escrito]; })(%1, %2, %3)")
        .arg(scriptLiteral(mark_))
        .arg(lastPiece_)
        .arg(always ? QStringLiteral("true") : QStringLiteral("false"));
}

bool EditorModel::take(const QVariant& answer) {
    const QVariantList parts = answer.toList();
    if (parts.size() < 4) return false;
    const auto texts = [](const QVariant& list) {
        QStringList out;
        for (const QVariant& v : list.toList()) out << v.toString();
        return out;
    };
    html_ = parts.at(0).toString();
    images_ = texts(parts.at(1));
    for (const QVariant& v : parts.at(2).toList()) {
        const QVariantList piece = v.toList();
        if (piece.size() < 4) continue;
        pieces_.insert(piece.at(0).toString(),
                       Piece{piece.at(1).toString(), texts(piece.at(2)), texts(piece.at(3)), QString(), false});
    }
    lastPiece_ = std::max(lastPiece_, parts.at(3).toInt());
    caret_.clear();
    if (parts.size() > 4) {
        for (const QVariant& v : parts.at(4).toList()) caret_ << v.toInt();
    }
    keys_ = parts.size() > 5 ? parts.at(5).toLongLong() : 0;
    written_ = parts.size() > 6 && parts.at(6).toBool();
    read_ = true;
    return true;
}

QString EditorModel::caretScript() const {
    QJsonArray path;
    for (int i : caret_) path.append(i);
    // The path counts the body's children without the head, as the read did: a page made again
    // may have the head back before it or not yet.
    return QStringLiteral(
               "(function(ruta){ const b = document.body; if (!b) return false; const s = getSelection();"
               " const hijos = p => Array.prototype.filter.call(p.childNodes,"
               "   c => !(p === b && c.nodeType === 1 && c.hasAttribute('data-buzon-encabezado')));"
               " let n = b; let ok = ruta.length > 0;"
               " for (let k = 0; ok && k < ruta.length - 1; ++k) { const h = hijos(n)[ruta[k]]; if (h) n = h; else ok "
               "= false; }"
               " window.focus();"
               " if (!ok) { s.selectAllChildren(b); s.collapseToEnd(); return true; }"
               " const o = ruta[ruta.length - 1]; let d = 0;"
               " if (n.nodeType === 3) { d = Math.min(o, n.length); } else { const h = hijos(n);"
               "   d = o < h.length ? Array.prototype.indexOf.call(n.childNodes, h[o]) : n.childNodes.length; }"
               " const r = document.createRange(); r.setStart(n, d); r.collapse(true);"
               " s.removeAllRanges(); s.addRange(r); return document.hasFocus(); })(%1)")
        .arg(QString::fromUtf8(QJsonDocument(path).toJson(QJsonDocument::Compact)));
}

void EditorModel::addPaste(int key, const QString& shown, const QString& sent) {
    pieces_.insert(QLatin1Char('p') + QString::number(key),
                   Piece{QStringLiteral("<div data-buzon-pegado=\"%1\">").arg(key) + shown + QStringLiteral("</div>"),
                         {},
                         {},
                         sent,
                         true});
}

QString EditorModel::withPastesSent(const QString& html) const {
    return expanded(html, [](const Piece& p) { return p.paste ? p.sent : QString(); });
}

void EditorModel::clear() {
    caret_.clear();
    keys_ = 0;
    written_ = false;
    read_ = false;
    html_.clear();
    images_.clear();
    pieces_.clear();
}

QString EditorModel::expanded(const QString& html, const std::function<QString(const Piece&)>& part) const {
    const QString open = QStringLiteral("<!--") + mark_ + QLatin1Char(':');
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    for (qsizetype at = html.indexOf(open); at >= 0; at = html.indexOf(open, from)) {
        const qsizetype end = html.indexOf(QLatin1String("-->"), at + open.size());
        if (end < 0) break;
        out += QStringView(html).mid(from, at - from);
        const auto piece = pieces_.constFind(html.mid(at + open.size(), end - at - open.size()));
        if (piece != pieces_.constEnd()) out += part(*piece);
        from = end + 3;
    }
    out += QStringView(html).mid(from);
    return out;
}

QString EditorModel::withoutMarks(const QString& html) {
    // The marks are on the part's own element, the first tag: its attributes are read up to the
    // '>' that closes it (a quoted value may hold one).
    if (!html.startsWith(QLatin1Char('<'))) return html;
    qsizetype end = 1;
    QChar quote;
    for (; end < html.size(); ++end) {
        const QChar c = html.at(end);
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            break;
        }
    }
    if (end >= html.size()) return html;
    static const QRegularExpression attribute(
        QStringLiteral("\\s+([^\\s=/>]+)(?:\\s*=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s>]+))?"));
    const QString tag = html.left(end);
    QString kept;
    bool marked = false;
    qsizetype from = 0;
    QList<QPair<QString, QString>> attributes;
    for (auto it = attribute.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (from == 0) kept = tag.left(m.capturedStart());
        from = m.capturedEnd();
        const QString name = m.captured(1).toLower();
        if (name.startsWith(QLatin1String("data-buzon-"))) marked = true;
        attributes.append({name, m.captured(0)});
    }
    if (!marked) return html;
    for (const auto& [name, text] : std::as_const(attributes)) {
        if (!name.startsWith(QLatin1String("data-buzon-")) && name != QLatin1String("contenteditable")) kept += text;
    }
    return kept + tag.mid(from) + html.mid(end);
}

QString EditorModel::page() const {
    return expanded(html_, [](const Piece& p) { return p.html; });
}

EditorModel::ForSending EditorModel::forSending(const QString& attribute, const QString& mark) const {
    const auto marked = [&attribute](const Piece& p) {
        return !attribute.isEmpty() && p.attributes.contains(attribute, Qt::CaseInsensitive);
    };
    ForSending sent;
    bool replaced = false;
    // Nothing of the editor's own goes out: a paste as it was pasted, every other part without
    // the marks the editor put on it.
    sent.html = expanded(html_, [&](const Piece& p) {
        if (p.paste) return p.sent;
        if (replaced || !marked(p)) return withoutMarks(p.html);
        replaced = true;
        return mark;
    });
    bool counted = false;
    for (const QString& image : images_) {
        if (!image.startsWith(kPieceInList)) {
            sent.images << image;
            continue;
        }
        const auto piece = pieces_.constFind(image.mid(1));
        if (piece == pieces_.constEnd()) continue;
        if (replaced && !counted && marked(*piece)) {
            sent.before = sent.images.size();
            counted = true;
            continue;
        }
        sent.images << piece->images;
    }
    return sent;
}
