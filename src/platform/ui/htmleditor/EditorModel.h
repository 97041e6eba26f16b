#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// What the user wrote in the editor's page, as the program keeps it while it is written: the
// page's markup with each part the user cannot write inside (an element that is not editable:
// the quote, a held paste) kept once, apart, and a mark in its place; and the page's pictures
// in document order. The engine only shows the page: a page it dropped is made again from here,
// and a send reads from here when the engine holds no page. Each read of the page costs what
// was written, never the parts kept apart, which are read once.
class EditorModel {
public:
    // `mark` names the places of the parts kept apart: no text of a page may hold it.
    explicit EditorModel(const QString& mark) : mark_(mark) {}

    // The script that reads the page (scripts/model-read.js), run in the program's own world:
    // null when nothing was written since the last read (unless `always`), else what `take`
    // reads. Its first run sets the page to say when something changed (a console message:
    // mark() + ":cambio"), so the page is read only then. `atLastCaret` reads the caret where the
    // last read found it, not where the page has it (a page made from page() before
    // caretScript() ran).
    QString readScript(bool always, bool atLastCaret = false) const;
    // Takes a read of the page; false (and the model as it was) when the answer is none.
    bool take(const QVariant& answer);
    // Where the caret stood at the last read (nothing for no caret in what was written), and the
    // script that puts it there again in a page made from page().
    bool hasCaret() const { return !caret_.isEmpty(); }
    QString caretScript() const;
    // How many writing keys (text, BackSpace, Delete, Enter, without Ctrl or Alt) the page had
    // taken when it was last read: what was typed after them is not here yet.
    qint64 keysRead() const { return keys_; }
    // Whether the page said, at the last read, that something was written since the read before
    // (a read that only found the caret moved says no).
    bool lastReadWritten() const { return written_; }
    // The name of the marks in the page's place of each part kept apart.
    const QString& mark() const { return mark_; }

    // HTML pasted, shown in the page cleaned as `shown` inside an element carrying
    // data-buzon-pegado="key": while nothing is written inside it, the model (and a send) holds
    // it as a part kept apart, and a send takes `sent`, as it was pasted. A `held` paste (markup
    // too large to clean) is shown as its text, `shown`, in a block the user cannot write inside.
    void addPaste(int key, const QString& shown, const QString& sent, bool held = false);
    // `html` with each mark of such a paste replaced by what was pasted.
    QString withPastesSent(const QString& html) const;
    // A part's markup without what the editor put on its element: its data-buzon-… attributes
    // and, where it had one, the contenteditable that came with them.
    static QString withoutMarks(const QString& html);

    // Whether a page was read since the last clear.
    bool isEmpty() const { return !read_; }
    void clear();

    // The whole page, each part kept apart in its place.
    QString page() const;
    // The page's document type declaration as the engine read it ("" for none: quirks mode). It
    // is not part of page(): whatever is written ahead of a page made again must come after it.
    const QString& doctype() const { return doctype_; }
    // The page as another editor loads it afresh: the parts kept apart in their places without
    // the numbers this model gave them, and each paste as the user's own text from then on (that
    // editor knows nothing of how it was pasted).
    QString pageToLoad() const;
    // The page as a send reads it: the part that carries the attribute `attribute` (if any)
    // replaced by the text `mark`, the pictures of the page (the part replaced left out), and
    // how many of them come before the mark (-1: no part replaced). `atCaret` (markup) goes where
    // the caret stood at the last read, when the read found one (`placed`).
    struct ForSending {
        QString html;
        QStringList images;
        qsizetype before = -1;
        bool placed = false;
    };
    ForSending forSending(const QString& attribute, const QString& mark, const QString& atCaret = {}) const;

private:
    struct Piece {
        QString html;
        QStringList images;
        QStringList attributes;
        // A paste: what was pasted, for a send.
        QString sent;
        bool paste = false;
    };
    // A part's markup without the attributes `drop` names on its element; with `editable`, also
    // without its contenteditable when one of them was there.
    static QString withoutAttributes(const QString& html, const std::function<bool(const QString&)>& drop,
                                     bool editable);
    // `html` with every mark replaced by what `part` makes of its piece.
    QString expanded(const QString& html, const std::function<QString(const Piece&)>& part) const;

    QString mark_;
    bool read_ = false;
    QString html_;
    // The pictures in document order; a piece's place is "\x01" and its number.
    QStringList images_;
    QHash<QString, Piece> pieces_;
    int lastPiece_ = 0;
    // The caret as the child numbers from the body down (the head left out), then its offset.
    QList<int> caret_;
    qint64 keys_ = 0;
    bool written_ = false;
    QString doctype_;
};
