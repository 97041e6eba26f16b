/*
 * Keeps the page as a template: html_ has a comment <!--mark:key--> where each separate part goes,
 * and pieces_ holds the parts by key. The script from readScript() gives an answer that take()
 * stores; it replaces the template, pictures and caret but only adds to the pieces, as addPaste()
 * does. Each form of the page handed out is built by expanded(), with a different rule for what a
 * piece turns into. clear() must come before the first read of another page, or the old pieces
 * stay.
 */
#include "htmleditor/EditorModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include "htmleditor/EditorScripts.h"

namespace {

const QChar kPieceInList(0x01);

QString asJson(const QList<int>& path) {
    QJsonArray array;
    for (int i : path) array.append(i);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

}  // namespace

// lastPiece_ goes out with each read and comes back raised in the answer, which ties the numbering
// of one read to the next.
QString EditorModel::readScript(bool always, bool atLastCaret) const {
    return EditorScripts::call(QStringLiteral("model-read"),
                               {EditorScripts::literal(mark_), QString::number(lastPiece_),
                                always ? QStringLiteral("true") : QStringLiteral("false"),
                                atLastCaret ? asJson(caret_) : QStringLiteral("null")});
}

bool EditorModel::take(const QVariant& answer) {
    const QVariantList parts = answer.toList();
    // A null answer converts to an empty list and leaves here, before any member is touched.
    if (parts.size() < 4) return false;
    const auto texts = [](const QVariant& list) {
        QStringList out;
        for (const QVariant& v : list.toList()) out << v.toString();
        return out;
    };
    html_ = parts.at(0).toString();
    images_ = texts(parts.at(1));
    // Pieces from earlier reads are kept, because the new template may still name them though this
    // answer does not carry them.
    for (const QVariant& v : parts.at(2).toList()) {
        const QVariantList piece = v.toList();
        if (piece.size() < 4) continue;
        pieces_.insert(piece.at(0).toString(),
                       Piece{piece.at(1).toString(), texts(piece.at(2)), texts(piece.at(3)), QString(), false});
    }
    // The number never goes down, and clear() leaves it alone: with 7 held, an answer of 5 keeps
    // 7.
    lastPiece_ = std::max(lastPiece_, parts.at(3).toInt());
    caret_.clear();
    if (parts.size() > 4) {
        for (const QVariant& v : parts.at(4).toList()) caret_ << v.toInt();
    }
    // The answer's last fields are optional; a missing one resets its member instead of leaving
    // the value of the read before.
    keys_ = parts.size() > 5 ? parts.at(5).toLongLong() : 0;
    written_ = parts.size() > 6 && parts.at(6).toBool();
    doctype_ = parts.size() > 7 ? parts.at(7).toString() : QString();
    read_ = true;
    return true;
}

QString EditorModel::caretScript() const { return EditorScripts::call(QStringLiteral("caret"), {asJson(caret_)}); }

void EditorModel::addPaste(int key, const QString& shown, const QString& sent, bool held) {
    // As the page holds it (paste.js, hold.js): a page made again shows it the same way.
    const QString element =
        held ? QStringLiteral(
                   "<div contenteditable=\"false\" data-buzon-retenido=\"\" style=\"white-space: pre-wrap;\" "
                   "data-buzon-pegado=\"%1\">")
                       .arg(key) +
                   shown.toHtmlEscaped()
             : QStringLiteral("<div data-buzon-pegado=\"%1\">").arg(key) + shown;
    // The "p" keeps pastes apart from the numbered pieces of a read: paste 4 is stored as "p4". A
    // held paste was escaped above as text, while any other goes in as markup, so `shown` must
    // already be cleaned.
    pieces_.insert(QLatin1Char('p') + QString::number(key),
                   Piece{element + QStringLiteral("</div>"), {}, {}, sent, true});
}

QString EditorModel::withPastesSent(const QString& html) const {
    // A mark of a piece that is not a paste gives an empty string and so disappears from the
    // result.
    return expanded(html, [](const Piece& p) { return p.paste ? p.sent : QString(); });
}

void EditorModel::clear() {
    caret_.clear();
    keys_ = 0;
    written_ = false;
    read_ = false;
    html_.clear();
    doctype_.clear();
    images_.clear();
    pieces_.clear();
}

QString EditorModel::expanded(const QString& html, const std::function<QString(const Piece&)>& part) const {
    const QString open = QStringLiteral("<!--") + mark_ + QLatin1Char(':');
    QString out;
    out.reserve(html.size());
    qsizetype from = 0;
    // With mark "m", a<!--m:3-->b copies a, adds what `part` makes of piece "3", and goes on after
    // the "-->", 3 characters long. A key with no piece is dropped with its mark, and a mark never
    // closed ends the loop, leaving the rest as it stands. Text put in is not searched again.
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
    return withoutAttributes(
        html, [](const QString& name) { return name.startsWith(QLatin1String("data-buzon-")); }, true);
}

QString EditorModel::withoutAttributes(const QString& html, const std::function<bool(const QString&)>& drop,
                                       bool editable) {
    // The marks are on the part's own element, the first tag: its attributes are read up to the
    // '>' that closes it (a quoted value may hold one).
    if (!html.startsWith(QLatin1Char('<'))) return html;
    // Quotes are tracked so that in <div title="a>b"> the first '>' is passed over and `end` stops
    // at the second.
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
    // Each match includes the blanks before the name, so leaving one out leaves no gap. The value
    // may be in either kind of quotes, bare or absent.
    static const QRegularExpression attribute(
        QStringLiteral("\\s+([^\\s=/>]+)(?:\\s*=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s>]+))?"));
    const QString tag = html.left(end);
    QString kept;
    bool marked = false;
    qsizetype from = 0;
    QList<QPair<QString, QString>> attributes;
    for (auto it = attribute.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Only the first match finds `from` at 0; what precedes it is the tag's name, such as
        // "<div".
        if (from == 0) kept = tag.left(m.capturedStart());
        from = m.capturedEnd();
        const QString name = m.captured(1).toLower();
        if (drop(name)) marked = true;
        attributes.append({name, m.captured(0)});
    }
    // Also covers a tag with no attributes, where `kept` was never filled.
    if (!marked) return html;
    // A second pass is needed because contenteditable may stand before the attribute that decides
    // its fate. With `editable`, <div contenteditable="false" data-buzon-retenido="" style="x">
    // becomes <div style="x">.
    for (const auto& [name, text] : std::as_const(attributes)) {
        if (!drop(name) && !(editable && name == QLatin1String("contenteditable"))) kept += text;
    }
    return kept + tag.mid(from) + html.mid(end);
}

QString EditorModel::page() const {
    return expanded(html_, [](const Piece& p) { return p.html; });
}

QString EditorModel::pageToLoad() const {
    return expanded(html_, [](const Piece& p) {
        // A paste loses its contenteditable along with the marks, so a held one can be written in;
        // other pieces lose only their number and stay as editable or not as they were.
        if (p.paste) return withoutMarks(p.html);
        return withoutAttributes(
            p.html, [](const QString& name) { return name == QLatin1String("data-buzon-pieza"); }, false);
    });
}

EditorModel::ForSending EditorModel::forSending(const QString& attribute, const QString& mark,
                                                const QString& atCaret) const {
    const auto marked = [&attribute](const Piece& p) {
        return !attribute.isEmpty() && p.attributes.contains(attribute, Qt::CaseInsensitive);
    };
    ForSending sent;
    // The read left a mark where the caret stood (no piece's: expanded drops it otherwise).
    QString html;
    // The text goes into a copy of the template, before expansion. When no caret mark is found,
    // `placed` stays false and the caller has to find a place for it.
    if (!atCaret.isEmpty()) {
        const QString caret = QStringLiteral("<!--") + mark_ + QStringLiteral(":cursor-->");
        if (const qsizetype at = html_.indexOf(caret); at >= 0) {
            html = html_;
            html.replace(at, caret.size(), atCaret);
            sent.placed = true;
        }
    }
    bool replaced = false;
    // Nothing of the editor's own goes out: a paste as it was pasted, every other part without
    // the marks the editor put on it.
    sent.html = expanded(sent.placed ? html : html_, [&](const Piece& p) {
        if (p.paste) return p.sent;
        // Only the first piece carrying the attribute gives way to the mark; later ones go out as
        // their own markup. Pastes were answered above and are never replaced.
        if (replaced || !marked(p)) return withoutMarks(p.html);
        replaced = true;
        return mark;
    });
    bool counted = false;
    // This relies on `replaced`, so it must follow the expansion. For a.png, a replaced piece
    // holding q.png, then b.png, the result is a.png and b.png with `before` at 1; any other piece
    // adds its own pictures at its place.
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
