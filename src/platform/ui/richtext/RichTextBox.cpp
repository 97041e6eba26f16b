#include "richtext/RichTextBox.h"

#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "htmleditor/CompactHtml.h"
#include "richtext/LazyTextView.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

namespace {

// What laying out and painting a text costs the box, measured on the window's thread of a
// RelWithDebInfo build on a busy machine, in nanoseconds per unit (bench/caja_texto shows the
// texts at the budget's edge). The budget leaves room under the second a box may hold the
// window for a slower machine. A character costs little in a short paragraph and much more in
// a long one, which Qt lays out as one piece whatever part of it shows.
constexpr qint64 kNsPerCharShortParagraph = 150;
constexpr qsizetype kShortParagraph = 1000;
constexpr qint64 kNsPerChar = 2500;
constexpr qint64 kNsPerParagraph = 17000;
constexpr qint64 kNsPerScriptChange = 8000;
constexpr qint64 kNsPerRun = 20000;
// HarfBuzz places each mark of a cluster against the marks before it, within Qt's items of at
// most 4096 characters: a mark costs about this much for each mark before it in its run.
constexpr qint64 kNsPerMarkBefore = 14;
constexpr qsizetype kMarksCounted = 4096;
constexpr qint64 kBudgetNs = 400'000'000;
// A key typed in a paragraph lays the whole paragraph out again (measured: 0.5-1.3 us per
// character, lines wrapped or not): a paste leaves no paragraph to edit that costs more than
// this, so each key stays within a tenth of a second on a slower machine.
constexpr qint64 kKeyBudgetNs = kBudgetNs / 8;
// RTF longer than this is read off the window's thread, and its text shown read-only: the
// reader makes a Qt paragraph of each paragraph mark, and a megabyte of short paragraphs costs
// it more than the budget before anything is laid out.
constexpr qsizetype kRtfReadApart = 1024 * 1024;

const QString kReading = QStringLiteral("Leyendo el texto...");

// The formatting runs of a document: each is an item of its own to shape.
qsizetype runsOf(const QTextDocument& document) {
    qsizetype runs = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) ++runs;
    }
    return runs;
}

struct LayoutCost {
    qint64 total;
    qint64 longestParagraph;
};

// What laying out `plain` costs, estimated in one pass that stops once the total is past the
// budget.
LayoutCost layoutCost(const QString& plain, qsizetype runs) {
    qint64 cost = static_cast<qint64>(runs) * kNsPerRun;
    qint64 paragraphFrom = cost;  // the cost where the paragraph began
    qint64 longest = 0;
    qsizetype marks = 0;
    qsizetype paragraph = 0;  // characters so far in the paragraph
    QChar::Script last = QChar::Script_Common;
    const qsizetype n = plain.size();
    for (qsizetype i = 0; i < n && cost <= kBudgetNs; ++i) {
        char32_t c = plain.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && plain.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(plain.at(i), plain.at(i + 1));
            ++i;
        }
        cost += ++paragraph < kShortParagraph ? kNsPerCharShortParagraph : kNsPerChar;
        if (c == u'\n' || c == QChar::ParagraphSeparator) {
            cost += kNsPerParagraph;
            longest = std::max(longest, cost - paragraphFrom);
            paragraphFrom = cost;
            paragraph = 0;
        }
        if (QChar::isMark(c)) {
            ++marks;
            cost += kNsPerMarkBefore * std::min(marks, kMarksCounted);
        } else {
            marks = 0;
        }
        const QChar::Script script = QChar::script(c);
        if (script > QChar::Script_Common && script != last) {
            if (last != QChar::Script_Common) cost += kNsPerScriptChange;
            last = script;
        }
    }
    return {cost, std::max(longest, cost - paragraphFrom)};
}

}  // namespace

const QString RichTextBox::kAvisoPegadoRetenido = QStringLiteral(
    "Lo pegado es demasiado largo para editarlo: se muestra entero y se guarda tal como está. "
    "Escriba debajo; Ctrl+Z lo quita.");

bool RichTextBox::fitsLayoutBudget(const QString& plain, qsizetype runs) {
    return layoutCost(plain, runs).total <= kBudgetNs;
}

bool RichTextBox::fitsEditing(const QString& plain) {
    const LayoutCost cost = layoutCost(plain, 1);
    return cost.total <= kBudgetNs && cost.longestParagraph <= kKeyBudgetNs;
}

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    // A text box, not a page: links and remote resources mean nothing here.
    setAcceptRichText(true);
    setTabChangesFocus(true);
    // Lines break between words only; a word wider than the box runs past its edge. Breaking
    // anywhere when a word does not fit makes Qt look for the word's end again on every line
    // it breaks, which costs the square of the word's length: a long link, a run of no-break
    // spaces or text without blanks held the window for seconds.
    setWordWrapMode(QTextOption::WordWrap);
    // A text set by the program (or a paste, or a clear) leaves the long text's view behind.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (longActive_ && !document()->isEmpty()) leaveLong();
    });
}

RichTextBox::~RichTextBox() = default;

QString RichTextBox::TextRTF() const {
    if (longActive_) return longRtf_.isNull() ? RtfWriter::fromPlainText(longText_) : longRtf_;
    takeReading();
    // A long text set and left as it was is given back exactly as it came.
    if (pieces_.size() == 1 && !pieces_.front().rich && document()->isEmpty()) {
        const Piece& p = pieces_.front();
        return p.rtf.isNull() ? RtfWriter::fromPlainText(p.text) : p.rtf;
    }
    return RtfWriter::write(&content());
}

void RichTextBox::setTextRTF(const QString& rtf) {
    if (!RtfReader::isRtf(rtf)) {
        setText(rtf);
        return;
    }
    leaveLong();
    QTextEdit::clear();
    if (rtf.size() > kRtfReadApart) {
        readLongRtf(rtf);
        return;
    }
    // Read apart first: the document a text makes, not its RTF, says what laying it out costs.
    QTextDocument leido;
    RtfReader::read(rtf, &leido);
    const QString plain = leido.toRawText().replace(QChar::ParagraphSeparator, u'\n');
    if (fitsLayoutBudget(plain, runsOf(leido))) {
        RtfReader::read(rtf, document());
    } else if (isReadOnly()) {
        showLong(plain, rtf);
    } else {
        holdLong(plain, rtf);
    }
}

QString RichTextBox::Text() const {
    takeReading();
    if (longActive_) return longText_;
    if (pieces_.empty()) return toPlainText();
    // What is typed under the head is a paragraph of its own, as the box shows it.
    return document()->isEmpty() ? heldText_ : heldText_ + u'\n' + toPlainText();
}

QString RichTextBox::heldText() const {
    takeReading();
    return heldText_;
}

void RichTextBox::setText(const QString& texto) {
    if (fitsLayoutBudget(texto)) {
        leaveLong();
        setPlainText(texto);
        return;
    }
    leaveLong();
    if (isReadOnly()) {
        showLong(texto, QString());
    } else {
        QTextEdit::clear();
        holdLong(texto, QString());
    }
}

void RichTextBox::clear() {
    leaveLong();
    QTextEdit::clear();
}

const QTextDocument& RichTextBox::content() const {
    takeReading();
    if (!longActive_) {
        if (pieces_.empty()) return *document();
        // The held head, then the part typed in as a paragraph of its own (the clone keeps the
        // box's pictures).
        longDocument_.reset(document()->clone());
        QTextCursor cursor(longDocument_.get());
        if (!document()->isEmpty()) {
            cursor.insertBlock();
            cursor.movePosition(QTextCursor::Start);
        }
        for (const Piece& p : pieces_) {
            if (p.rich) {
                cursor.insertFragment(p.fragment);
            } else if (!p.rtf.isNull()) {
                QTextDocument leido;
                leido.setDefaultFont(document()->defaultFont());
                RtfReader::read(p.rtf, &leido);
                cursor.insertFragment(QTextDocumentFragment(&leido));
            } else {
                cursor.insertText(p.text);
            }
        }
        return *longDocument_;
    }
    if (!longDocument_) {
        longDocument_ = std::make_unique<QTextDocument>();
        longDocument_->setDefaultFont(document()->defaultFont());
        if (longRtf_.isNull())
            longDocument_->setPlainText(longText_);
        else
            RtfReader::read(longRtf_, longDocument_.get());
    }
    return *longDocument_;
}

QString RichTextBox::htmlCompacto() const {
    takeReading();
    const QFont font = document()->defaultFont();
    if (longActive_) {
        if (longRtf_.isNull()) return CompactHtml::page(font, CompactHtml::bodyOfText(longText_));
        return CompactHtml::fromDocument(content());
    }
    QString body;
    for (const Piece& p : pieces_) {
        if (!p.rich && p.rtf.isNull()) {
            body += CompactHtml::bodyOfText(p.text);
            continue;
        }
        QTextDocument parte;
        parte.setDefaultFont(font);
        if (p.rich)
            QTextCursor(&parte).insertFragment(p.fragment);
        else
            RtfReader::read(p.rtf, &parte);
        body += CompactHtml::body(parte);
    }
    if (!document()->isEmpty()) {
        // The break alone: the page keeps white space as typed, so a line break of the markup's
        // own would show as a blank line under the paste.
        if (!pieces_.empty()) body += QStringLiteral("<br>");
        body += CompactHtml::body(*document());
    }
    return CompactHtml::page(font, body);
}

void RichTextBox::makeLongPane() {
    if (longView_) return;
    longPane_ = new QWidget(this);
    auto* layout = new QVBoxLayout(longPane_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    longNotice_ = new QLabel(longPane_);
    longNotice_->setObjectName(QStringLiteral("AvisoTextoLargo"));
    layout->addWidget(longNotice_);
    longView_ = new LazyTextView(longPane_);
    longView_->setObjectName(QStringLiteral("VistaTextoLargo"));
    layout->addWidget(longView_, 1);
}

void RichTextBox::placeLongPane() {
    if (longActive_) {
        longPane_->setGeometry(rect());
        return;
    }
    // The held head takes the upper two thirds; the part typed in keeps the rest.
    const QRect area = contentsRect();
    const int head = pieces_.empty() ? 0 : area.height() * 2 / 3;
    if (viewportMargins().top() != head) setViewportMargins(0, head, 0, 0);
    if (longPane_) longPane_->setGeometry(area.left(), area.top(), area.width(), head);
}

void RichTextBox::showLong(const QString& plain, const QString& rtf) {
    dropHeld();
    makeLongPane();
    longNotice_->setText(
        QStringLiteral("El texto es demasiado largo para editarlo aquí: se muestra entero y se guarda tal como está."));
    longNotice_->setWordWrap(true);
    if (!longActive_) ownReadOnly_ = isReadOnly();
    longActive_ = true;
    // The box's own document stays empty: nothing of the long text is laid out by Qt.
    QTextEdit::clear();
    setReadOnly(true);
    longText_ = plain;
    longRtf_ = rtf;
    longDocument_.reset();
    longView_->setFont(font());
    longView_->setText(plain);
    placeLongPane();
    longPane_->raise();
    longPane_->show();
    setFocusProxy(longView_);
}

void RichTextBox::readLongRtf(const QString& rtf) {
    if (isReadOnly())
        showLong(kReading, rtf);
    else
        holdLong(kReading, rtf);
    reading_ = QtConcurrent::run([rtf]() -> std::optional<QString> {
        try {
            return RtfReader::plainText(rtf);
        } catch (...) {
            // Out of memory: the view says so, and the RTF is kept as it came.
            return std::nullopt;
        }
    });
    if (!readingWatcher_) {
        readingWatcher_ = new QFutureWatcher<std::optional<QString>>(this);
        connect(readingWatcher_, &QFutureWatcherBase::finished, this, [this] { takeReading(); });
    }
    readingWatcher_->setFuture(reading_);
}

void RichTextBox::takeReading() const {
    if (!reading_.isValid()) return;
    const std::optional<QString> leido = reading_.result();  // waits for the reader when asked early
    reading_ = {};
    const QString falla = QStringLiteral("No se pudo leer el texto: falta memoria. Se guarda tal como está.");
    if (longActive_) {
        longText_ = leido.value_or(QString());
        longView_->setText(leido ? longText_ : falla);
        return;
    }
    // A long RTF held in a box open to typing: its text is the head's first piece.
    if (pieces_.empty()) return;
    pieces_.front().text = leido.value_or(QString());
    heldText_.clear();
    for (const Piece& p : pieces_) heldText_ += p.text;
    ++heldGeneration_;
    longView_->setText(leido ? heldText_ : falla);
}

void RichTextBox::leaveLong() {
    dropHeld();
    reading_ = {};
    if (readingWatcher_) readingWatcher_->setFuture(reading_);
    if (!longActive_) return;
    longActive_ = false;
    longText_.clear();
    longRtf_ = QString();
    longDocument_.reset();
    longView_->setText(QString());
    longPane_->hide();
    setFocusProxy(nullptr);
    setReadOnly(ownReadOnly_);
}

void RichTextBox::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    if (longPane_) placeLongPane();
}

void RichTextBox::holdPaste(const QTextDocument* rich, const QString& plain) {
    takeReading();
    QTextCursor cursor = textCursor();
    Hold hold{pieces_.size(), heldText_.size(), std::unique_ptr<QTextDocument>(document()->clone()), cursor.anchor(),
              cursor.position()};
    cursor.removeSelectedText();
    QTextCursor before(document());
    before.setPosition(cursor.position(), QTextCursor::KeepAnchor);
    const QTextDocumentFragment head = before.selection();
    // What was typed before reads as the box read it; the paste is kept as it came.
    Piece typed{head.toPlainText(), QString(), head, acceptRichText()};
    if (!typed.text.isEmpty()) {
        heldText_ += typed.text;
        pieces_.push_back(std::move(typed));
    }
    Piece pasted{plain, QString(), rich ? QTextDocumentFragment(rich) : QTextDocumentFragment(), rich != nullptr};
    heldText_ += plain;
    pieces_.push_back(std::move(pasted));
    ++heldGeneration_;
    before.removeSelectedText();
    // An undo would bring the head back into the part typed in, and the value would hold it
    // twice: the paste itself is what an undo takes back once nothing typed is left.
    document()->clearUndoRedoStacks();
    holds_.push_back(std::move(hold));
    // One line, cut at the box's edge: a small box keeps room for the text and for typing.
    showHeld(kAvisoPegadoRetenido);
    // The value changed even where the part typed in did not (a paste into an empty box).
    Q_EMIT textChanged();
}

void RichTextBox::holdLong(const QString& plain, const QString& rtf) {
    dropHeld();
    pieces_.push_back(Piece{plain, rtf, QTextDocumentFragment(), false});
    heldText_ = plain;
    heldLong_ = true;
    ++heldGeneration_;
    showHeld(
        QStringLiteral("El texto es demasiado largo para editarlo aquí: se muestra entero y se guarda tal como "
                       "está. Escriba debajo."));
    Q_EMIT textChanged();
}

void RichTextBox::showHeld(const QString& notice) {
    makeLongPane();
    longNotice_->setText(notice);
    longNotice_->setWordWrap(false);
    longView_->setFont(font());
    longView_->setText(heldText_);
    // The end of the head is where the cursor stands.
    longView_->verticalScrollBar()->setValue(longView_->verticalScrollBar()->maximum());
    placeLongPane();
    longPane_->raise();
    longPane_->show();
    ensureCursorVisible();
}

void RichTextBox::takeBackHold() {
    Hold hold = std::move(holds_.back());
    holds_.pop_back();
    pieces_.resize(hold.pieces);
    heldText_.truncate(hold.text);
    ++heldGeneration_;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.insertFragment(QTextDocumentFragment(hold.open.get()));
    document()->clearUndoRedoStacks();
    QTextCursor cursor(document());
    const int end = document()->characterCount() - 1;
    cursor.setPosition(std::min(hold.anchor, end));
    cursor.setPosition(std::min(hold.position, end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    if (pieces_.empty()) {
        longView_->setText(QString());
        longPane_->hide();
        placeLongPane();
    } else {
        longView_->setText(heldText_);
    }
    Q_EMIT textChanged();
}

void RichTextBox::dropHeld() {
    if (pieces_.empty()) return;
    pieces_.clear();
    holds_.clear();
    heldText_.clear();
    heldLong_ = false;
    ++heldGeneration_;
    longView_->setText(QString());
    if (!longActive_) longPane_->hide();
    placeLongPane();
    Q_EMIT textChanged();
}

bool RichTextBox::openAllSelected() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionStart() == 0 && cursor.selectionEnd() >= document()->characterCount() - 1;
}

void RichTextBox::keyPressEvent(QKeyEvent* event) {
    const bool selectedAll = std::exchange(selectedAll_, false);
    if (pieces_.empty() || isReadOnly()) return QTextEdit::keyPressEvent(event);
    if (event->matches(QKeySequence::Undo) && !document()->isUndoAvailable() && !holds_.empty()) {
        takeBackHold();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        QTextEdit::keyPressEvent(event);
        selectedAll_ = true;
        return;
    }
    // Everything selected and deleted, cut or typed over: the held head goes with the rest.
    const bool replaces = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace ||
                          event->matches(QKeySequence::Cut) ||
                          (!event->text().isEmpty() && event->text().front().isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (selectedAll && replaces && openAllSelected()) dropHeld();
    QTextEdit::keyPressEvent(event);
}

QMimeData* RichTextBox::createMimeDataFromSelection() const {
    const QTextDocumentFragment seleccion = textCursor().selection();
    auto* datos = new QMimeData;
    QTextDocument copia;
    QTextCursor(&copia).insertFragment(seleccion);
    datos->setData(kFormatoRtf, RtfWriter::write(&copia).toLatin1());
    datos->setText(seleccion.toPlainText());
    return datos;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const {
    return (acceptRichText() && source->hasFormat(kFormatoRtf)) || QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    // Qt's own paste checks this; the RTF paste below must too (a long text's box is read-only).
    if (isReadOnly()) return;
    const bool rtf = acceptRichText() && source->hasFormat(kFormatoRtf);
    // A picture or markup alone is Qt's own paste; its layout is judged by the text it makes.
    if (!rtf && !source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextDocument pegado;
    QString plain;
    if (rtf) {
        // The writer gives 7-bit text (other characters escaped), so Latin-1 reads it whole.
        RtfReader::read(QString::fromLatin1(source->data(kFormatoRtf)), &pegado);
        // The reader closes the text with a paragraph mark the selection did not have.
        QTextCursor todo(&pegado);
        todo.movePosition(QTextCursor::End);
        if (todo.block().length() == 1 && pegado.blockCount() > 1) {
            todo.deletePreviousChar();
        }
        plain = pegado.toPlainText();
    } else {
        plain = source->text();
    }
    // The paragraphs the paste makes: the pasted text between what the cursor's paragraphs keep.
    QTextCursor cursor = textCursor();
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    if (!fitsEditing(first.text().left(cursor.selectionStart() - first.position()) + plain +
                     last.text().mid(cursor.selectionEnd() - last.position()))) {
        holdPaste(rtf ? &pegado : nullptr, plain);
    } else if (rtf) {
        QTextCursor todo(&pegado);
        todo.select(QTextCursor::Document);
        cursor.insertFragment(todo.selection());
        setTextCursor(cursor);
    } else {
        QTextEdit::insertFromMimeData(source);
    }
}
