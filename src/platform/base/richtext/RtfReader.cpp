#include "richtext/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <new>
#include <utility>
#include <vector>

#include "errors/ErrorInfo.h"
#include "workstation/Windows1252.h"

namespace {

// Character properties of a group; the RTF default size is 12 points (24 half-points).
struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0;  // 1 superscript, 2 subscript
    int font = -1;     // -1: the document's default font (\deff)
    int halfPoints = 24;
    int color = 0;     // 0: automatic
    int background = 0;
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;
    int beforeTwips = 0;
    int afterTwips = 0;
    bool operator==(const ParaState&) const = default;
};

enum class Destination { Text, Skip, FontTable, ColorTable };

struct Group {
    CharState chars;
    ParaState para;
    Destination dest = Destination::Text;
    int unicodeSkip = 1;  // \ucN: fallback characters after each \uN
    bool operator==(const Group&) const = default;
};

// Groups that open with the state of the group around them are counted, not copied: a body of
// nothing but braces costs a counter, not a copy of the state per brace.
struct SavedGroup {
    Group group;
    qsizetype repeat = 1;
};

// The fonts Qt has to find and measure for a document: each distinct one costs a lookup in
// the system's fonts and a font engine, far more than any character, and Qt keeps and compares
// them in ways that grow faster than their number.
struct FontKey {
    QString family;
    int halfPoints = 0;
    bool bold = false;
    bool italic = false;
    int vertical = 0;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.family, k.halfPoints, k.bold, k.italic, k.vertical);
}

// More distinct fonts than any real document uses (a few families in a few sizes and styles).
// Text that asks for yet another one is shown in the default family and size, keeping its style.
constexpr int kMostFonts = 100;
// Word's largest font (1638 points) and widest page (22 inches): values past them are none
// that Word writes.
constexpr int kLargestHalfPoints = 3276;
constexpr int kLargestTwips = 31680;
// Longer than any font's name. A table's name past this is kept cut: every run in the font
// refers to it, and a writer repeats it for each of them.
constexpr int kLongestFontName = 256;

int twips(int param) { return std::clamp(param, -kLargestTwips, kLargestTwips); }

// Twips to the document's pixel-like units (96 per inch; a twip is 1/1440 inch).
double fromTwips(int twips) { return twips / 15.0; }

const QSet<QString>& skippedDestinations() {
    static const QSet<QString> names = {
        QStringLiteral("pict"), QStringLiteral("object"), QStringLiteral("objdata"), QStringLiteral("info"),
        QStringLiteral("stylesheet"), QStringLiteral("header"), QStringLiteral("headerl"), QStringLiteral("headerr"),
        QStringLiteral("headerf"), QStringLiteral("footer"), QStringLiteral("footerl"), QStringLiteral("footerr"),
        QStringLiteral("footerf"), QStringLiteral("footnote"), QStringLiteral("annotation"), QStringLiteral("fldinst"),
        QStringLiteral("shp"), QStringLiteral("shppict"), QStringLiteral("nonshppict"), QStringLiteral("themedata"),
        QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"), QStringLiteral("datastore"),
        QStringLiteral("listtable"), QStringLiteral("listoverridetable"), QStringLiteral("rsidtbl"),
        QStringLiteral("generator"), QStringLiteral("xmlnstbl"), QStringLiteral("mmathPr"), QStringLiteral("pgdsctbl"),
        QStringLiteral("filetbl"), QStringLiteral("revtbl"), QStringLiteral("userprops"), QStringLiteral("docvar"),
        QStringLiteral("bkmkstart"), QStringLiteral("bkmkend"), QStringLiteral("pn"), QStringLiteral("xe"),
        QStringLiteral("tc"), QStringLiteral("txe"), QStringLiteral("atnid"), QStringLiteral("atnauthor"),
        QStringLiteral("template"), QStringLiteral("fchars"), QStringLiteral("lchars"), QStringLiteral("private"),
        QStringLiteral("wgrffmtfilter"), QStringLiteral("author"), QStringLiteral("operator"), QStringLiteral("title"),
        QStringLiteral("subject"), QStringLiteral("keywords"), QStringLiteral("comment"), QStringLiteral("doccomm"),
    };
    return names;
}

const QHash<QString, QChar>& symbolWords() {
    static const QHash<QString, QChar> words = {
        {QStringLiteral("emdash"), QChar(0x2014)},   {QStringLiteral("endash"), QChar(0x2013)},
        {QStringLiteral("bullet"), QChar(0x2022)},   {QStringLiteral("lquote"), QChar(0x2018)},
        {QStringLiteral("rquote"), QChar(0x2019)},   {QStringLiteral("ldblquote"), QChar(0x201C)},
        {QStringLiteral("rdblquote"), QChar(0x201D)}, {QStringLiteral("emspace"), QChar(0x2003)},
        {QStringLiteral("enspace"), QChar(0x2002)},  {QStringLiteral("qmspace"), QChar(0x2005)},
        {QStringLiteral("zwj"), QChar(0x200D)},      {QStringLiteral("zwnj"), QChar(0x200C)},
        {QStringLiteral("tab"), QChar(u'\t')},       {QStringLiteral("cell"), QChar(u'\t')},
        {QStringLiteral("line"), QChar(QChar::LineSeparator)},
    };
    return words;
}

class Parser {
public:
    Parser(const QString& source, QTextDocument* document, const std::function<void(qsizetype)>& parrafos)
        : s_(source), doc_(document), cursor_(document), parrafos_(parrafos) {}

    void run() {
        // One edit block without undo, as QTextDocument::setPlainText does: each insertion
        // outside a block would lay out its paragraph again and keep an undo step, which makes
        // a body of many small runs cost the square of its size.
        const bool undo = doc_->isUndoRedoEnabled();
        doc_->setUndoRedoEnabled(false);
        doc_->clear();
        cursor_ = QTextCursor(doc_);
        cursor_.beginEditBlock();
        try {
            parse();
        } catch (const std::bad_alloc&) {
            // Nothing of a text read in part stays, and the block ends on an empty document:
            // laying out what was read would ask for more memory still.
            QTextCursor all(doc_);
            all.select(QTextCursor::Document);
            all.removeSelectedText();
            cursor_.endEditBlock();
            doc_->setUndoRedoEnabled(undo);
            throw;
        }
        cursor_.endEditBlock();
        doc_->setUndoRedoEnabled(undo);
        contarParrafos(true);
    }

private:
    void parse() {
        while (pos_ < s_.size()) {
            const QChar c = s_.at(pos_++);
            if (c == u'{') {
                openGroup();
            } else if (c == u'}') {
                closeGroup();
            } else if (c == u'\\') {
                controlSequence();
            } else if (c == u'\r' || c == u'\n') {
                // Line ends in RTF source are not text.
            } else {
                character(c);
            }
        }
        flush();
        cursor_.setBlockFormat(blockFormat(st_.para));
        // The Windows box ends every document with a paragraph mark; the empty paragraph after
        // it is not content (our writer does the same, so a round trip keeps its paragraphs).
        if (endsWithParagraph_ && doc_->blockCount() > 1 && doc_->lastBlock().length() <= 1) {
            QTextCursor c(doc_);
            c.movePosition(QTextCursor::End);
            c.deletePreviousChar();
        }
    }

    void openGroup() {
        flush();
        if (!stack_.empty() && stack_.back().group == st_)
            ++stack_.back().repeat;
        else
            stack_.push_back({st_, 1});
        ignorableNext_ = false;
        pendingSkip_ = 0;
    }

    void closeGroup() {
        flush();
        if (st_.dest == Destination::FontTable) commitFont();
        if (!stack_.empty()) {
            st_ = stack_.back().group;
            if (--stack_.back().repeat == 0) stack_.pop_back();
        }
        pendingSkip_ = 0;
    }

    void controlSequence() {
        if (pos_ >= s_.size()) return;
        const QChar c = s_.at(pos_);
        if (c.isLetter() && c.unicode() < 128) {
            const int start = pos_;
            while (pos_ < s_.size() && s_.at(pos_).unicode() < 128 && s_.at(pos_).isLetter() && pos_ - start < 32) ++pos_;
            const QString word = s_.mid(start, pos_ - start);
            bool hasParam = false;
            int param = 0;
            const int numStart = pos_;
            if (pos_ < s_.size() && s_.at(pos_) == u'-') ++pos_;
            while (pos_ < s_.size() && s_.at(pos_).isDigit() && pos_ - numStart < 11) ++pos_;
            if (pos_ > numStart && !(pos_ == numStart + 1 && s_.at(numStart) == u'-')) {
                hasParam = true;
                param = static_cast<int>(s_.mid(numStart, pos_ - numStart).toLongLong());
            } else {
                pos_ = numStart;
            }
            if (pos_ < s_.size() && s_.at(pos_) == u' ') ++pos_;
            controlWord(word, hasParam, param);
            return;
        }
        ++pos_;
        switch (c.unicode()) {
        case u'\'': {
            const bool ok = pos_ + 2 <= s_.size();
            const int byte = ok ? s_.mid(pos_, 2).toInt(nullptr, 16) : 0;
            pos_ = std::min<qsizetype>(pos_ + 2, s_.size());
            if (ok) character(Windows1252::decode(QByteArray(1, static_cast<char>(byte))).at(0));
            break;
        }
        case u'*': ignorableNext_ = true; break;
        case u'~': character(QChar(0x00A0)); break;
        case u'_': character(QChar(0x2011)); break;
        case u'-': break;  // optional hyphen
        case u'\r': case u'\n': paragraph(); break;
        default: character(c); break;  // \\ \{ \} and any other escaped symbol
        }
    }

    void controlWord(const QString& w, bool hasParam, int param) {
        const bool ignorable = ignorableNext_;
        ignorableNext_ = false;
        // Destinations.
        if (w == QLatin1String("fonttbl")) { st_.dest = Destination::FontTable; return; }
        if (w == QLatin1String("colortbl")) { st_.dest = Destination::ColorTable; return; }
        if (w == QLatin1String("fldrslt") || w == QLatin1String("field") || w == QLatin1String("pntext") ||
            w == QLatin1String("listtext")) {
            return;
        }
        if (skippedDestinations().contains(w)) { st_.dest = Destination::Skip; return; }
        if (w == QLatin1String("bin")) {  // raw bytes follow: never text
            pos_ = std::min<qsizetype>(pos_ + std::max(0, param), s_.size());
            return;
        }
        if (ignorable) {  // an unknown destination that readers may skip
            st_.dest = Destination::Skip;
            return;
        }
        if (st_.dest == Destination::FontTable) {
            if (w == QLatin1String("f")) {
                commitFont();
                fontId_ = param;
            }
            return;
        }
        if (st_.dest == Destination::ColorTable) {
            if (w == QLatin1String("red")) red_ = param;
            else if (w == QLatin1String("green")) green_ = param;
            else if (w == QLatin1String("blue")) blue_ = param;
            return;
        }
        if (st_.dest == Destination::Skip) return;
        if (pendingSkip_ > 0) {  // a control word standing as the fallback of \uN
            --pendingSkip_;
            return;
        }

        const bool on = !hasParam || param != 0;
        CharState& ch = st_.chars;
        ParaState& pa = st_.para;
        if (w == QLatin1String("par") || w == QLatin1String("row")) paragraph();
        else if (const auto symbol = symbolWords().constFind(w); symbol != symbolWords().cend())
            text(*symbol);
        else if (w == QLatin1String("u")) {
            character(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            pendingSkip_ = st_.unicodeSkip;
        } else if (w == QLatin1String("uc")) st_.unicodeSkip = std::max(0, param);
        else if (w == QLatin1String("deff")) defaultFont_ = param;
        else if (w == QLatin1String("plain")) ch = CharState{};
        else if (w == QLatin1String("b")) ch.bold = on;
        else if (w == QLatin1String("i")) ch.italic = on;
        else if (w == QLatin1String("ul") || w == QLatin1String("uld") || w == QLatin1String("uldb") ||
                 w == QLatin1String("ulw") || w == QLatin1String("ulwave") || w == QLatin1String("uldash") ||
                 w == QLatin1String("ulth")) ch.underline = on;
        else if (w == QLatin1String("ulnone")) ch.underline = false;
        else if (w == QLatin1String("strike") || w == QLatin1String("striked")) ch.strike = on;
        else if (w == QLatin1String("super")) ch.vertical = 1;
        else if (w == QLatin1String("sub")) ch.vertical = 2;
        else if (w == QLatin1String("nosupersub")) ch.vertical = 0;
        else if (w == QLatin1String("f")) ch.font = param;
        else if (w == QLatin1String("fs"))
            ch.halfPoints = hasParam && param > 0 ? std::min(param, kLargestHalfPoints) : 24;
        else if (w == QLatin1String("cf")) ch.color = param;
        else if (w == QLatin1String("cb") || w == QLatin1String("highlight") || w == QLatin1String("chcbpat")) ch.background = param;
        else if (w == QLatin1String("pard")) pa = ParaState{};
        else if (w == QLatin1String("ql")) pa.align = Qt::AlignLeft;
        else if (w == QLatin1String("qc")) pa.align = Qt::AlignHCenter;
        else if (w == QLatin1String("qr")) pa.align = Qt::AlignRight;
        else if (w == QLatin1String("qj")) pa.align = Qt::AlignJustify;
        else if (w == QLatin1String("li"))
            pa.leftTwips = twips(param);
        else if (w == QLatin1String("ri"))
            pa.rightTwips = twips(param);
        else if (w == QLatin1String("fi"))
            pa.firstTwips = twips(param);
        else if (w == QLatin1String("sb"))
            pa.beforeTwips = twips(param);
        else if (w == QLatin1String("sa"))
            pa.afterTwips = twips(param);
        // Any other word changes nothing we show.
    }

    void character(QChar c) {
        switch (st_.dest) {
        case Destination::Skip: return;
        case Destination::FontTable:
            if (c == u';') commitFont();
            else if (fontName_.size() < kLongestFontName)
                fontName_ += c;
            return;
        case Destination::ColorTable:
            if (c == u';') {
                colors_.push_back(red_ < 0 && green_ < 0 && blue_ < 0
                                      ? QColor()
                                      : QColor(std::clamp(red_, 0, 255), std::clamp(green_, 0, 255), std::clamp(blue_, 0, 255)));
                red_ = green_ = blue_ = -1;
            }
            return;
        case Destination::Text: break;
        }
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        text(c);
    }

    void text(QChar c) {
        if (st_.dest != Destination::Text) return;
        if (!pending_.isEmpty() && !(pendingChars_ == st_.chars)) flush();
        if (pending_.isEmpty()) pendingChars_ = st_.chars;
        pending_ += c;
        endsWithParagraph_ = false;
    }

    void paragraph() {
        if (st_.dest != Destination::Text) return;
        flush();
        cursor_.setBlockFormat(blockFormat(st_.para));
        cursor_.insertBlock(blockFormat(st_.para), charFormat(st_.chars));
        endsWithParagraph_ = true;
        contarParrafos(false);
    }

    // Tells the caller the paragraphs added since it was last told: every 4,096, or all at the end.
    void contarParrafos(bool alFinal) {
        if (!parrafos_) return;
        if (!alFinal) ++sinContar_;
        if (sinContar_ > 0 && (alFinal || sinContar_ == 4096)) parrafos_(std::exchange(sinContar_, 0));
    }

    void flush() {
        if (pending_.isEmpty()) return;
        cursor_.insertText(pending_, charFormat(pendingChars_));
        pending_.clear();
    }

    void commitFont() {
        const QString name = fontName_.trimmed();
        if (fontId_ >= 0 && !name.isEmpty() && !fonts_.contains(fontId_)) fonts_.insert(fontId_, name);
        fontName_.clear();
    }

    QColor color(int index) const {
        return index > 0 && index < static_cast<int>(colors_.size()) ? colors_.at(index) : QColor();
    }

    QTextCharFormat charFormat(const CharState& ch) {
        QTextCharFormat f;
        if (ch.bold) f.setFontWeight(QFont::Bold);
        if (ch.italic) f.setFontItalic(true);
        if (ch.underline) f.setFontUnderline(true);
        if (ch.strike) f.setFontStrikeOut(true);
        if (ch.vertical == 1) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        if (ch.vertical == 2) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        FontKey font{fonts_.value(ch.font >= 0 ? ch.font : defaultFont_), ch.halfPoints, ch.bold, ch.italic,
                     ch.vertical};
        if (!fontsUsed_.contains(font)) {
            if (fontsUsed_.size() < kMostFonts) {
                fontsUsed_.insert(font);
            } else {
                font.family = fonts_.value(defaultFont_);
                font.halfPoints = CharState{}.halfPoints;
            }
        }
        if (!font.family.isEmpty()) f.setFontFamilies(QStringList{font.family});
        f.setFontPointSize(font.halfPoints / 2.0);
        if (const QColor c = color(ch.color); c.isValid()) f.setForeground(c);
        if (const QColor c = color(ch.background); c.isValid()) f.setBackground(c);
        return f;
    }

    static QTextBlockFormat blockFormat(const ParaState& p) {
        QTextBlockFormat f;
        f.setAlignment(p.align);
        if (p.leftTwips) f.setLeftMargin(fromTwips(p.leftTwips));
        if (p.rightTwips) f.setRightMargin(fromTwips(p.rightTwips));
        if (p.firstTwips) f.setTextIndent(fromTwips(p.firstTwips));
        if (p.beforeTwips) f.setTopMargin(fromTwips(p.beforeTwips));
        if (p.afterTwips) f.setBottomMargin(fromTwips(p.afterTwips));
        return f;
    }

    const QString& s_;
    qsizetype pos_ = 0;
    QTextDocument* doc_;
    QTextCursor cursor_;
    const std::function<void(qsizetype)>& parrafos_;
    qsizetype sinContar_ = 0;

    std::vector<SavedGroup> stack_;
    Group st_;
    bool ignorableNext_ = false;
    int pendingSkip_ = 0;

    QHash<int, QString> fonts_;
    QSet<FontKey> fontsUsed_;
    int defaultFont_ = 0;
    int fontId_ = -1;
    QString fontName_;
    std::vector<QColor> colors_;
    int red_ = -1, green_ = -1, blue_ = -1;

    QString pending_;
    CharState pendingChars_;
    bool endsWithParagraph_ = false;
};

}  // namespace

namespace RtfReader {

bool isRtf(const QString& text) {
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

bool read(const QString& text, QTextDocument* document, const std::function<void(qsizetype)>& parrafos) {
    if (!document) return false;
    if (!isRtf(text)) {
        document->setPlainText(text);
        return false;
    }
    try {
        // The parser keeps a reference to its source: a named text, not a temporary.
        const QString source = text.trimmed();
        Parser(source, document, parrafos).run();
    } catch (const std::bad_alloc&) {
        throw BuzonError(kOutOfMemory, QStringLiteral("No se pudo leer el texto: falta memoria."));
    }
    return true;
}

QString plainText(const QString& text) {
    if (!isRtf(text)) return text;
    QTextDocument doc;
    read(text, &doc);
    return doc.toPlainText();
}

}  // namespace RtfReader
