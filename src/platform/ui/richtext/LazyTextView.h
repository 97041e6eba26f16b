#pragma once
#include <QAbstractScrollArea>
#include <QStringList>
#include <functional>
#include <vector>

class QTextLayout;

// A read-only view of a text of any size and shape that lays out only what it shows. The text
// is cut into pieces of at most kPieceLength characters (at each line break, and inside a long
// paragraph after a blank where there is one near the cut), and a paint lays out only the
// pieces from the scroll position down to the bottom of the view. Inside a paragraph the cut
// is no line break: the last line of a piece is laid out again with the next piece, so the
// paragraph wraps as one. Qt lays out a paragraph whole, shaping a cluster of marks at a cost
// that grows with its square, so a box that lays out the whole text pays for the whole text
// however little of it shows; this one pays for a screenful of pieces, each bounded (a piece
// and a line). The text is kept as given.
class LazyTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LazyTextView(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    static constexpr int kPieceLength = 512;

    // The lines the view shows now, from the top, as it wraps them.
    QStringList visibleLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The piece that starts at `start`: where it ends and where the next one starts (past the
    // line break that ends it), or -1 after the last.
    struct Piece {
        qsizetype end;
        qsizetype next;
    };
    Piece pieceAt(qsizetype start) const;
    qsizetype startOf(qsizetype piece) const;
    // Lays out the pieces shown from the scroll position down, and gives each layout with how
    // many of its lines show and where its first line goes.
    void layOut(const std::function<void(const QTextLayout&, int, qreal)>& show) const;
    void copyAll() const;

    QString text_;
    qsizetype count_ = 0;
    // Where every kEvery-th piece starts: a text of a million short lines keeps a small index,
    // and any piece is found from the one before it in a few steps.
    static constexpr qsizetype kEvery = 64;
    std::vector<qsizetype> marks_;
};
