#include "motorweb/DrawingBound.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// A page of no message is a message of its own.
QString keyOf(const DrawingBound::Page& p) {
    return p.message.isEmpty() ? QStringLiteral("@%1").arg(reinterpret_cast<quintptr>(p.id)) : p.message;
}

}  // namespace

void DrawingBound::input(const void* id, qint64 nowMs) {
    auto it = pages_.find(id);
    if (it == pages_.end()) return;
    it->allowanceMs = kPorEntradaMs;
    it->allowanceUntil = nowMs + kVentanaEntradaMs;
    it->inputAt = nowMs;
}

std::vector<const void*> DrawingBound::read(qint64 nowMs, const std::vector<Page>& pages, qint64 compositorMs,
                                            bool chargeCompositor) {
    // What each message's renderers drew since the read before, a renderer once a message: all of
    // it, and what goes into the sum (drawn by pages past their first startMs on screen).
    QHash<QString, QHash<qint64, std::pair<qint64, qint64>>> drawn;
    const auto add = [&](const QString& key, qint64 renderer, qint64 own, qint64 summed) {
        auto& d = drawn[key][renderer];
        d = {std::max(d.first, own), std::max(d.second, summed)};
    };
    QHash<QString, std::vector<const void*>> members;
    for (const Page& p : pages) {
        const QString key = keyOf(p);
        members[key].push_back(p.id);
        auto it = pages_.find(p.id);
        if (it == pages_.end() || it->renderer != p.renderer) {
            // The first read of this page, or of its new renderer: what it did before is no drawing
            // of this page on screen.
            const bool known = it != pages_.end();
            PageState& s = pages_[p.id];
            if (!known) s.shownAt = nowMs;
            s.renderer = p.renderer;
            s.rendererMs = p.rendererMs;
            s.requestsMs = p.requestsMs;
            s.readAt = nowMs;
            s.ownPerSecondMs = 0;
            add(key, p.renderer, 0, 0);
            continue;
        }
        PageState& s = *it;
        qint64 own =
            std::max<qint64>(0, p.rendererMs - s.rendererMs) - std::max<qint64>(0, p.requestsMs - s.requestsMs);
        own = std::max<qint64>(0, own);
        s.rendererMs = p.rendererMs;
        s.requestsMs = p.requestsMs;
        const qint64 interval = nowMs - s.readAt;
        s.readAt = nowMs;
        // An interval no event of the user's reached (nor what one before it caused) shows what the
        // page draws on its own: while the user is at it, only what it draws over that is theirs.
        // Not in its first startMs on screen: its pictures decoded then are no drawing it keeps on.
        const bool asentada = nowMs - interval - s.shownAt >= limits.startMs;
        if (interval > 0 && asentada && (s.inputAt < 0 || s.inputAt + kVentanaEntradaMs <= nowMs - interval))
            s.ownPerSecondMs = own * 1000 / interval;
        const qint64 excused = std::min(std::max<qint64>(0, own - s.ownPerSecondMs * interval / 1000), s.allowanceMs);
        own -= excused;
        s.allowanceMs -= excused;
        if (nowMs >= s.allowanceUntil) s.allowanceMs = 0;
        add(key, p.renderer, own, nowMs - s.shownAt >= limits.startMs ? own : 0);
    }
    // The pages not read any more left the screen.
    QSet<const void*> present;
    for (const Page& p : pages) present.insert(p.id);
    for (auto it = pages_.begin(); it != pages_.end();) {
        it = present.contains(it.key()) ? std::next(it) : pages_.erase(it);
    }
    for (auto it = messages_.begin(); it != messages_.end();) {
        it = members.contains(it.key()) ? std::next(it) : messages_.erase(it);
    }

    QHash<QString, std::pair<qint64, qint64>> charged;
    qint64 weight = 0;
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
        std::pair<qint64, qint64> sum{0, 0};
        for (const auto& [own, summed] : it.value()) sum = {sum.first + own, sum.second + summed};
        charged.insert(it.key(), sum);
        weight += sum.first;
    }
    // The program's compositing, shared as the renderers drew: frames come from renderers that
    // draw. None drew: it is no page's on screen.
    const qint64 compositor =
        compositorMs >= 0 && compositorMs_ >= 0 ? std::max<qint64>(0, compositorMs - compositorMs_) : 0;
    if (compositorMs >= 0) compositorMs_ = compositorMs;
    if (chargeCompositor && compositor > 0 && weight > 0) {
        for (auto& [own, summed] : charged) {
            own += static_cast<qint64>(static_cast<double>(compositor) * own / weight);
            summed += static_cast<qint64>(static_cast<double>(compositor) * summed / weight);
        }
    }

    std::vector<const void*> passed;
    for (auto it = charged.cbegin(); it != charged.cend(); ++it) {
        const bool known = messages_.contains(it.key());
        MessageState& m = messages_[it.key()];
        if (!known) {
            m.lastRead = nowMs;
            m.window.emplace_back(nowMs, 0);
            continue;
        }
        const auto [own, summed] = it.value();
        const qint64 sinceRead = std::max<qint64>(0, nowMs - m.lastRead);
        m.lastRead = nowMs;
        m.drawnMs += own;
        m.window.emplace_back(nowMs, m.drawnMs);
        while (m.window.size() > 1 && m.window.front().first < nowMs - limits.windowMs) m.window.pop_front();
        m.levelMs = std::max<qint64>(0, m.levelMs + summed - limits.restPerSecondMs * sinceRead / 1000);
        if (m.drawnMs - m.window.front().second <= limits.rateMs && m.levelMs <= limits.totalMs) continue;
        for (const void* id : members.value(it.key())) {
            passed.push_back(id);
            pages_.remove(id);
        }
        messages_.erase(messages_.find(it.key()));
    }
    return passed;
}

void DrawingBound::forget(const void* id) { pages_.remove(id); }

void DrawingBound::clear() {
    pages_.clear();
    messages_.clear();
    compositorMs_ = -1;
}
