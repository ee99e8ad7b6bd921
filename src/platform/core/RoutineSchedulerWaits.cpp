#include "platform/core/RoutineScheduler.h"

#include "platform/core/Time.h"

#include <algorithm>

// How a routine begins to wait, and the lists and queues that hold what waits for each phase.
namespace bramble {

[[gnu::always_inline]] inline void RoutineScheduler::WaitList::add(const RoutineRecord& r) {
    if (!incoming.empty() && r.seq < incoming.back().seq) incomingSorted = false;
    incoming.push_back({r.seq, r.slot, r.leaf});
}

void NextFrameAwaiter::waitOutsidePass(Routine::Handle h) noexcept {
    RoutineRecord* r = h.promise().record;
    if (!r) return; // not a started routine: it waits for good
    RoutineScheduler& s = *r->scheduler;
    r->leaf = h;
    r->sinceFrame = s.time().frameCount();
    s.beginWait(*r, WaitKind::NextFrame);
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    RoutineRecord* r = p.record;
    if (!r) {
        condition = nullptr; // not a started routine: it waits for good, holding nothing
        return;
    }
    if (kind == WaitKind::NextFrame) {
        NextFrameAwaiter{}.await_suspend(h);
        return;
    }
    RoutineScheduler& s = *r->scheduler;
    const Time& t = s.time();
    r->leaf = h;
    r->sinceFrame = t.frameCount();
    r->sinceStep = s.physicsSteps();
    if (kind == WaitKind::Condition) r->condition = std::move(condition);
    if (kind == WaitKind::GameTime) r->until = t.time() + seconds;
    if (kind == WaitKind::RealTime) r->until = t.realTime() + seconds;
    s.beginWait(*r, kind);
}

// Joins the waits begun since the last pass to the list, keeping start order.
void RoutineScheduler::WaitList::absorb() {
    if (incoming.empty()) return;
    auto bySeq = [](const Entry& a, const Entry& b) { return a.seq < b.seq; };
    if (!incomingSorted) std::sort(incoming.begin(), incoming.end(), bySeq);
    incomingSorted = true;
    if (waiting.empty()) {
        waiting.swap(incoming);
    } else if (waiting.back().seq < incoming.front().seq) {
        waiting.insert(waiting.end(), incoming.begin(), incoming.end());
    } else {
        scratch.resize(waiting.size() + incoming.size());
        std::merge(waiting.begin(), waiting.end(), incoming.begin(), incoming.end(), scratch.begin(), bySeq);
        waiting.swap(scratch);
    }
    incoming.clear();
}

void RoutineScheduler::TimeQueue::push(double until, const RoutineRecord& r) {
    due.push(until, {r.seq, r.slot, r.leaf});
}

// What is due by now joins the frame list's incoming waits, which the pass sorts into start order.
void RoutineScheduler::TimeQueue::popDue(double now, WaitList& into) {
    due.popDue(now + kTimeEpsilon, [&](const Entry& e, double) {
        if (!into.incoming.empty() && e.seq < into.incoming.back().seq) into.incomingSorted = false;
        into.incoming.push_back(e);
    });
}

// A routine stopped while it waits: the wait begun last (start, then stop at once) takes its entry
// with it; any other is left behind, and swept once they are many.
void RoutineScheduler::TimeQueue::forget(uint64_t seq, const RoutineScheduler& s) {
    if (due.dropLastIf([&](const Entry& e) { return e.seq == seq; })) return;
    due.markStale();
    due.sweep([&](const Entry& e, double) {
        const RoutineRecord& r = s.at(e.slot);
        return r.seq != e.seq || r.leaf != e.leaf;
    });
}

void RoutineScheduler::beginWait(RoutineRecord& r, WaitKind kind) {
    r.wait = kind;
    switch (kind) {
    case WaitKind::EndOfFrame:
        endOfFrameWaits_.add(r);
        break;
    case WaitKind::PhysicsStep:
        physicsWaits_.add(r);
        break;
    case WaitKind::GameTime:
        gameTimeWaits_.push(r.until, r);
        break;
    case WaitKind::RealTime:
        realTimeWaits_.push(r.until, r);
        break;
    case WaitKind::None:
    case WaitKind::External:
        break;
    default:
        frameWaits_.add(r);
        break;
    }
}

RoutineScheduler::WaitList* RoutineScheduler::listFor(WaitKind kind) {
    switch (kind) {
    case WaitKind::EndOfFrame:
        return &endOfFrameWaits_;
    case WaitKind::PhysicsStep:
        return &physicsWaits_;
    case WaitKind::None:
    case WaitKind::External:
    case WaitKind::GameTime:
    case WaitKind::RealTime:
        return nullptr;
    default:
        return &frameWaits_;
    }
}

RoutineScheduler::TimeQueue* RoutineScheduler::queueFor(WaitKind kind) {
    if (kind == WaitKind::GameTime) return &gameTimeWaits_;
    if (kind == WaitKind::RealTime) return &realTimeWaits_;
    return nullptr;
}

} // namespace bramble
