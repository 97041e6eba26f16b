#pragma once
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <utility>
#include <vector>

// The bound on what the pages on screen make the machine draw, judged at each read of the
// engine's watch from the figures the watch reads (no widget, no engine: the reads are given).
//
// What a message costs is all its pages' drawing together (the preview, the message window and a
// reply's editor on one message are one message): each renderer's processor time, less what the
// program's own requests measured on it (an editor reading its model, a paste given to the page:
// only their cost, never the time after them) and less what the user's own events caused (a
// key, a click, the wheel, a resize: up to kPorEntradaMs within kVentanaEntradaMs of the last
// of them, so at most a core while the user is at it; but only what it drew over what it was last
// seen drawing with no event of the user's, past its first startMs: typing does not cover a page
// that draws on its own),
// plus its share of what the program's own compositor threads spent meanwhile (the display
// compositor draws every page's frames in the program's process, with software compositing),
// shared in proportion to what each message's renderers drew.
// A renderer two pages of one message share counts once.
//
// A message passes its bound when it drew more than `rateMs` within any `windowMs` (a page that
// keeps drawing, stopped in a few seconds), or when what it drew summed, less `restPerSecondMs`
// for each second, passes `totalMs` (a page that keeps drawing below the rate: stopped within
// seconds all the same, while a page at rest, a blinking caret, a page scrolled now and then,
// gives it all back). Each page's first `startMs` on screen (its pictures decoded, its first
// frames drawn; a reply opened on a message shown for long) go into the rate alone.
class DrawingBound {
public:
    struct Limits {
        qint64 rateMs;
        qint64 windowMs;
        qint64 startMs;
        qint64 totalMs;
        qint64 restPerSecondMs;
    };
    // One page on screen at a read.
    struct Page {
        const void* id;
        QString message;    // pages of one message are bounded together; "" for a page alone
        qint64 renderer;    // its renderer's process id
        qint64 rendererMs;  // that process's processor time so far
        qint64 requestsMs;  // what the program's own requests to the page measured so far
    };

    // What the user's events may cause the renderer, each.
    static constexpr qint64 kPorEntradaMs = 100;
    static constexpr qint64 kVentanaEntradaMs = 300;

    explicit DrawingBound(Limits l) : limits(l) {}
    Limits limits;

    // The user gave an event to the window of the page `id` (a key, a button, the wheel) at `nowMs`:
    // what it may excuse starts again.
    void input(const void* id, qint64 nowMs);
    // One read at `nowMs`, of every page on screen; `compositorMs` is what the program's
    // compositor threads have used so far (-1: unknown), `chargeCompositor` false while what
    // they spend is a page's that left the engine (its last frames). The pages whose message
    // passed its bound: they leave the bound's reads (forget).
    std::vector<const void*> read(qint64 nowMs, const std::vector<Page>& pages, qint64 compositorMs,
                                  bool chargeCompositor);
    // The page `id` left the screen.
    void forget(const void* id);
    // Every page and message forgotten.
    void clear();

private:
    struct PageState {
        qint64 shownAt = 0;
        qint64 renderer = 0;
        qint64 rendererMs = 0;
        qint64 requestsMs = 0;
        qint64 allowanceMs = 0;     // what the user's events may still excuse
        qint64 allowanceUntil = 0;  // until when
        qint64 readAt = 0;          // its read before
        qint64 inputAt = -1;        // the user's last event, -1 for none
        qint64 ownPerSecondMs = 0;  // what it drew a second over the last interval no event reached
    };
    struct MessageState {
        qint64 lastRead = 0;
        qint64 drawnMs = 0;                            // everything it drew, summed since it came on screen
        qint64 levelMs = 0;                            // the sum, less what it gave back at rest
        std::deque<std::pair<qint64, qint64>> window;  // (when, drawnMs) within windowMs
    };
    QHash<const void*, PageState> pages_;
    QHash<QString, MessageState> messages_;
    qint64 compositorMs_ = -1;
};
