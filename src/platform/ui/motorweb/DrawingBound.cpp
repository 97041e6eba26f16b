#include "motorweb/DrawingBound.h"

#include <QSet>

#include <algorithm>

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
}

std::vector<const void*> DrawingBound::read(qint64 nowMs, const std::vector<Page>& pages, qint64 compositorMs,
                                            bool chargeCompositor) {
    // What each message's renderers drew since the read before, a renderer once a message.
    QHash<QString, QHash<qint64, qint64>> drawn;
    QHash<QString, std::vector<const void*>> members;
    for (const Page& p : pages) {
        const QString key = keyOf(p);
        members[key].push_back(p.id);
        auto it = pages_.find(p.id);
        if (it == pages_.end() || it->renderer != p.renderer) {
            // The first read of this page, or of its new renderer: what it did before is no drawing
            // of this page on screen.
            PageState& s = pages_[p.id];
            s.renderer = p.renderer;
            s.rendererMs = p.rendererMs;
            s.requestsMs = p.requestsMs;
            drawn[key].insert(p.renderer, std::max<qint64>(0, drawn[key].value(p.renderer)));
            continue;
        }
        PageState& s = *it;
        qint64 own =
            std::max<qint64>(0, p.rendererMs - s.rendererMs) - std::max<qint64>(0, p.requestsMs - s.requestsMs);
        own = std::max<qint64>(0, own);
        s.rendererMs = p.rendererMs;
        s.requestsMs = p.requestsMs;
        const qint64 excused = std::min(own, s.allowanceMs);
        own -= excused;
        s.allowanceMs -= excused;
        if (nowMs >= s.allowanceUntil) s.allowanceMs = 0;
        drawn[key].insert(p.renderer, std::max(own, drawn[key].value(p.renderer)));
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

    QHash<QString, qint64> charged;
    qint64 weight = 0;
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
        qint64 sum = 0;
        for (const qint64 ms : it.value()) sum += ms;
        charged.insert(it.key(), sum);
        weight += sum;
    }
    // The program's compositing, shared as the renderers drew: frames come from renderers that
    // draw. None drew: it is no page's on screen.
    const qint64 compositor =
        compositorMs >= 0 && compositorMs_ >= 0 ? std::max<qint64>(0, compositorMs - compositorMs_) : 0;
    if (compositorMs >= 0) compositorMs_ = compositorMs;
    if (chargeCompositor && compositor > 0 && weight > 0) {
        for (auto it = charged.begin(); it != charged.end(); ++it)
            it.value() += static_cast<qint64>(static_cast<double>(compositor) * it.value() / weight);
    }

    std::vector<const void*> passed;
    for (auto it = charged.cbegin(); it != charged.cend(); ++it) {
        const bool known = messages_.contains(it.key());
        MessageState& m = messages_[it.key()];
        if (!known) {
            m.shownAt = nowMs;
            m.lastRead = nowMs;
            m.window.emplace_back(nowMs, 0);
            continue;
        }
        const qint64 sinceRead = std::max<qint64>(0, nowMs - m.lastRead);
        m.lastRead = nowMs;
        m.drawnMs += it.value();
        m.window.emplace_back(nowMs, m.drawnMs);
        while (m.window.size() > 1 && m.window.front().first < nowMs - limits.windowMs) m.window.pop_front();
        bool passes = m.drawnMs - m.window.front().second > limits.rateMs;
        if (nowMs - m.shownAt >= limits.startMs) {
            m.levelMs = std::max<qint64>(0, m.levelMs + it.value() - limits.restPerSecondMs * sinceRead / 1000);
            passes = passes || m.levelMs > limits.totalMs;
        }
        if (!passes) continue;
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
