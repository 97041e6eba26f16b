#pragma once
#include <QFuture>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <memory>
#include <optional>
#include <vector>

template <typename T>
class QFutureWatcher;

class LazyTextView;
class QLabel;

// The rich-text box of the suite's windows: a text box whose content is read and written as
// RTF (through the one RTF reader and writer) or as plain text. Pictures and objects of an RTF
// text are skipped, as the reader does; pasted rich text keeps its formatting, pasted pictures
// are kept as they come.
//
// Showing a text costs the window's thread a bounded time whatever its size and shape. Qt lays
// out each paragraph whole, at a cost per character that a long text, a run of combining
// marks, many short lines or many formatting runs multiply past seconds: a text whose layout
// would cost more than the box's budget (estimated in one pass over it) is shown whole in a
// read-only view that lays out only what it shows, and the box gives it back exactly as it
// was given (Text, TextRTF, content).
//
// In a box the user writes in, such a text is held the same way a long paste is (below), with
// the part to type in open under it.
//
// A paste costs the window's thread time linear in what is pasted, and so does each key after
// it: a key lays out again the whole paragraph it falls in. A paste that would make a paragraph
// or a text too long for that goes, with everything before it, into a head held apart: shown
// whole and read-only above the part still typed in, which keeps what followed the cursor and
// stays open to typing. The box's value is the head, then the part typed in as a paragraph of
// its own, as the box shows them (Text, TextRTF, content, htmlCompacto), so what is saved or
// sent is what was pasted and typed, whole. A held paste is taken back by an undo once nothing
// typed after it is left to undo, and goes with everything else when all is selected and
// deleted or typed over. Without rich text (setAcceptRichText(false)) the box is a plain one: a
// paste takes the text alone.
class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);
    ~RichTextBox() override;

    // The content as RTF.
    QString TextRTF() const;
    // Replaces the content: RTF with its formatting, any other text as plain text.
    void setTextRTF(const QString& rtf);
    // The plain text, paragraphs separated by "\n".
    QString Text() const;
    void setText(const QString& texto);
    // Empties the box (and leaves the read-only view of a long text).
    void clear();

    // True while the content is a text too long to lay out for editing, shown read-only.
    bool isLongText() const { return (longView_ != nullptr && longActive_) || heldLong_; }
    // True while a text too long to edit (pasted, or set in a box open to typing) heads the
    // content, shown read-only above the part that is typed in.
    bool isPasteHeld() const { return !pieces_.empty(); }
    // The held head's plain text ("" when nothing is held), and a number that changes whenever
    // it does: a reader that shows the head elsewhere gives it again only when it changed.
    QString heldText() const;
    quint64 heldGeneration() const { return heldGeneration_; }
    // The whole content as a document (the box's own, or the long text's read into one on
    // demand, or joined to a held paste: valid until the next call): what a send or a preview
    // takes.
    const QTextDocument& content() const;
    // The whole content as the compact HTML a mail carries (CompactHtml), written once from what
    // the box holds: a long or held plain text is never made into a document first.
    QString htmlCompacto() const;

    // Whether laying out `plain` (in `runs` formatting runs) fits the box's budget. Linear in
    // the text, and stops as soon as the answer is no.
    static bool fitsLayoutBudget(const QString& plain, qsizetype runs = 1);
    // Whether `plain` may be edited where it is pasted: it fits the budget, and no paragraph of
    // it costs a key typed there more than a small part of it. A paste that does not is held.
    static bool fitsEditing(const QString& plain);

    // The line over a held paste (the editor's page says it too).
    static const QString kAvisoPegadoRetenido;

    // The clipboard form of rich text among the suite's programs.
    static inline const QString kFormatoRtf = QStringLiteral("text/rtf");

protected:
    // Cut and copy carry the selection as RTF and as plain text; a paste takes the RTF first,
    // so formatting survives between rich-text boxes.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A piece of the held head: plain text, RTF as it was given (its text read apart when it is
    // long), or rich text pasted or moved from the part typed in.
    struct Piece {
        QString text;
        QString rtf;
        QTextDocumentFragment fragment;
        bool rich = false;
    };
    // What a paste held changed: undone, the head and the part typed in are as they were.
    struct Hold {
        size_t pieces;
        qsizetype text;
        std::unique_ptr<QTextDocument> open;
        int anchor;
        int position;
    };
    void makeLongPane();
    void placeLongPane();
    void showLong(const QString& plain, const QString& rtf);
    // Moves what is before the cursor, and the paste after it, to the held head.
    void holdPaste(const QTextDocument* rich, const QString& plain);
    // A long text set into a box open to typing: held, with nothing typed under it yet.
    void holdLong(const QString& plain, const QString& rtf);
    void showHeld(const QString& notice);
    void takeBackHold();
    void dropHeld();
    // The open part, its whole selected (an empty part counts as selected).
    bool openAllSelected() const;
    void leaveLong();
    void readLongRtf(const QString& rtf);
    // The long RTF's text, once read (waiting for the reader if it is still at work).
    void takeReading() const;

    bool longActive_ = false;
    bool ownReadOnly_ = false;  // the box's read-only setting before a long text came
    mutable QString longText_;
    QString longRtf_;  // null when the long text came as plain text
    // The held head, with its formatting (never laid out), and its plain text as it came.
    mutable std::vector<Piece> pieces_;
    mutable QString heldText_;
    std::vector<Hold> holds_;
    mutable quint64 heldGeneration_ = 0;
    bool heldLong_ = false;     // the head is a long text set into the box
    bool selectedAll_ = false;  // the last key selected everything
    QWidget* longPane_ = nullptr;
    QLabel* longNotice_ = nullptr;
    LazyTextView* longView_ = nullptr;
    mutable std::unique_ptr<QTextDocument> longDocument_;
    mutable QFuture<std::optional<QString>> reading_;
    QFutureWatcher<std::optional<QString>>* readingWatcher_ = nullptr;
};
