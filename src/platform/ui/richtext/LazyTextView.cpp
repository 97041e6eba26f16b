#include "richtext/LazyTextView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

namespace {

constexpr int kMargin = 4;

bool endsParagraph(QChar c) { return c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator; }

}  // namespace

LazyTextView::LazyTextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

LazyTextView::Piece LazyTextView::pieceAt(qsizetype start) const {
    const qsizetype n = text_.size();
    qsizetype end = start;
    const qsizetype limit = std::min(n, start + kPieceLength);
    while (end < limit && !endsParagraph(text_.at(end))) ++end;
    if (end == n) return {end, -1};
    if (endsParagraph(text_.at(end))) return {end, end + 1};
    // Cut after a blank near the limit, so the cut falls between words where it can, and never
    // between the two halves of a surrogate pair.
    for (qsizetype b = end; b > end - 64 && b > start + 1; --b) {
        if (text_.at(b - 1).isSpace()) {
            end = b;
            break;
        }
    }
    if (text_.at(end - 1).isHighSurrogate() && end - 1 > start) --end;
    return {end, end};
}

qsizetype LazyTextView::startOf(qsizetype piece) const {
    const auto mark = static_cast<size_t>(piece / kEvery);
    qsizetype start = marks_.at(mark);
    for (qsizetype i = static_cast<qsizetype>(mark) * kEvery; i < piece; ++i) start = pieceAt(start).next;
    return start;
}

void LazyTextView::setText(const QString& text) {
    text_ = text;
    marks_.clear();
    count_ = 0;
    // A text that ends with a line break ends with an empty line, as a text box shows it.
    for (qsizetype start = 0; start >= 0; start = pieceAt(start).next, ++count_) {
        if (count_ % kEvery == 0) marks_.push_back(start);
    }
    verticalScrollBar()->setRange(0, static_cast<int>(count_ - 1));
    verticalScrollBar()->setValue(0);
    verticalScrollBar()->setSingleStep(1);
    resizeEvent(nullptr);
    viewport()->update();
}

void LazyTextView::layOut(const std::function<void(const QTextLayout&, int, qreal)>& show) const {
    const qreal width = std::max(1, viewport()->width() - 2 * kMargin);
    const qreal bottom = viewport()->height();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = kMargin;
    for (qsizetype start = startOf(std::clamp<qsizetype>(verticalScrollBar()->value(), 0, count_ - 1));
         start >= 0 && y < bottom;) {
        const Piece piece = pieceAt(start);
        const qsizetype length = piece.end - start;
        if (length == 0) {
            y += fontMetrics().lineSpacing();
            start = piece.next;
            continue;
        }
        QTextLayout layout(text_.mid(start, length), font(), viewport());
        layout.setTextOption(option);
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        int lines = layout.lineCount();
        const qsizetype from = start;
        start = piece.next;
        // A piece cut inside a paragraph: its last line goes on with the next piece's text, so it
        // is laid out again from its start with what follows, and the paragraph wraps as one.
        // A single line is the whole piece (a line longer than a piece): it is cut there.
        if (piece.end == piece.next && lines > 1) {
            --lines;
            start = from + layout.lineAt(lines).textStart();
        }
        if (lines == 0) continue;
        show(layout, lines, y);
        const QTextLine last = layout.lineAt(lines - 1);
        y += last.y() + last.height();
    }
}

QStringList LazyTextView::visibleLines() const {
    QStringList lines;
    layOut([&](const QTextLayout& layout, int count, qreal) {
        for (int i = 0; i < count; ++i) {
            const QTextLine line = layout.lineAt(i);
            lines << layout.text().mid(line.textStart(), line.textLength());
        }
    });
    return lines;
}

void LazyTextView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    layOut([&](const QTextLayout& layout, int count, qreal y) {
        for (int i = 0; i < count; ++i) layout.lineAt(i).draw(&painter, QPointF(kMargin, y));
    });
}

void LazyTextView::resizeEvent(QResizeEvent* event) {
    if (event) QAbstractScrollArea::resizeEvent(event);
    // A page is about what a screenful of short lines holds.
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing())));
}

void LazyTextView::scrollContentsBy(int, int) { viewport()->update(); }

void LazyTextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        copyAll();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void LazyTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Copiar todo")), &QAction::triggered, this, [this] { copyAll(); });
    menu.exec(event->globalPos());
}

void LazyTextView::copyAll() const { QGuiApplication::clipboard()->setText(text_); }
