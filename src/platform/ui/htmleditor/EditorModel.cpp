#include "htmleditor/EditorModel.h"

#include <QJsonArray>
#include <QJsonDocument>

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
               " if (!siempre && !window.buzonSucio) return null;"
               " if (!window.buzonEscucha) { window.buzonEscucha = true;"
               "   document.addEventListener('input', () => { window.buzonSucio = true; }, true); }"
               " window.buzonSucio = false;"
               " const b = document.body; if (!b) return null;"
               " const nuevas = []; let id = desde;"
               " for (const e of b.querySelectorAll('[contenteditable=\"false\"]')) {"
               "   if (e.hasAttribute('data-buzon-pieza') || e.closest('[data-buzon-encabezado]')) continue;"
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
               " for (const e of Array.from(d.querySelectorAll('[data-buzon-pieza]'))) e.replaceWith(marcar(e));"
               " for (const e of Array.from(d.querySelectorAll('[data-buzon-rehecha]'))) e.remove();"
               " const imagenes = [];"
               " const w = document.createTreeWalker(d, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_COMMENT);"
               " for (let n = w.nextNode(); n; n = w.nextNode()) {"
               "   if (n.nodeType === 8) { if (n.data.startsWith(marca + ':'))"
               "     imagenes.push('\\u0001' + n.data.slice(marca.length + 1)); }"
               "   else if (n.localName === 'img' && n.getAttribute('src')) imagenes.push(n.getAttribute('src')); }"
               " return [d.outerHTML, imagenes, nuevas, id]; })(%1, %2, %3)")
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
        pieces_.insert(piece.at(0).toString(), Piece{piece.at(1).toString(), texts(piece.at(2)), texts(piece.at(3))});
    }
    lastPiece_ = std::max(lastPiece_, parts.at(3).toInt());
    read_ = true;
    return true;
}

void EditorModel::clear() {
    read_ = false;
    html_.clear();
    images_.clear();
    pieces_.clear();
}

QString EditorModel::expanded(const std::function<QString(const Piece&)>& part) const {
    const QString open = QStringLiteral("<!--") + mark_ + QLatin1Char(':');
    QString out;
    out.reserve(html_.size());
    qsizetype from = 0;
    for (qsizetype at = html_.indexOf(open); at >= 0; at = html_.indexOf(open, from)) {
        const qsizetype end = html_.indexOf(QLatin1String("-->"), at + open.size());
        if (end < 0) break;
        out += QStringView(html_).mid(from, at - from);
        const auto piece = pieces_.constFind(html_.mid(at + open.size(), end - at - open.size()));
        if (piece != pieces_.constEnd()) out += part(*piece);
        from = end + 3;
    }
    out += QStringView(html_).mid(from);
    return out;
}

QString EditorModel::page() const {
    return expanded([](const Piece& p) { return p.html; });
}

EditorModel::ForSending EditorModel::forSending(const QString& attribute, const QString& mark) const {
    const auto marked = [&attribute](const Piece& p) {
        return !attribute.isEmpty() && p.attributes.contains(attribute, Qt::CaseInsensitive);
    };
    ForSending sent;
    bool replaced = false;
    sent.html = expanded([&](const Piece& p) {
        if (replaced || !marked(p)) return p.html;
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
