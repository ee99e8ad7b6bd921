#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>

// Sequences' items: tweens, intervals and calls one after another. A sequence in an interval waits in
// a queue by the time the interval ends, so the pass doesn't visit it until then.
namespace bramble {
namespace {
// Times are compared with a small tolerance, so that 180 frames of 1/60 s end a 3 s interval.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

bool TweenSystem::sequenceTargetAlive(const Sequence& s) const {
    SceneObject* o = s.target_.get();
    return o && !o->destroyRequested();
}

Tween* TweenSystem::memberTween(const Sequence::Item& it) {
    Tween& t = tweenAt(it.tweenSlot);
    return t.generation_ == it.tweenGeneration ? &t : nullptr;
}

void TweenSystem::updateSequence(Sequence& s, float dt) {
    if (!sequenceTargetAlive(s)) {
        killSequence(s);
        return;
    }
    using Kind = Sequence::Item::Kind;
    // Indexes, not references: a callback may append to this sequence.
    while (s.state_ == Sequence::State::Live && s.current_ < s.items_.size()) {
        Sequence::Item& it = s.items_[s.current_];
        if (it.kind == Kind::Tween) {
            Tween* t = memberTween(it);
            if (t && t->live()) {
                float left = advance(*t->core_, t->slot_, dt);
                if (left < 0) return;
                dt = left;
            }
            ++s.current_;
        } else if (it.kind == Kind::Interval) {
            double now = clocks_[s.realTime_ ? 1 : 0];
            if (!s.inInterval_) { // it began when the item before ended, dt before now
                s.inInterval_ = true;
                s.intervalEnd_ = now - double(dt) + double(it.seconds);
            }
            if (now + kTimeEpsilon < s.intervalEnd_) return waitForIntervalEnd(s);
            dt = float(std::max(0.0, now - s.intervalEnd_));
            s.inInterval_ = false;
            ++s.current_;
        } else {
            ++s.current_;
            Sequence::Callback fn = std::move(it.fn);
            if (fn) fn();
        }
    }
    endSequence(s);
}

void TweenSystem::completeSequence(Sequence& s) {
    if (s.state_ != Sequence::State::Live) return;
    if (!sequenceTargetAlive(s)) {
        killSequence(s);
        return;
    }
    using Kind = Sequence::Item::Kind;
    // current_ moves before each call, so a callback that completes this sequence again goes on from there.
    while (s.state_ == Sequence::State::Live && s.current_ < s.items_.size()) {
        Sequence::Item& it = s.items_[s.current_++];
        if (it.kind == Kind::Tween) {
            if (Tween* t = memberTween(it)) completeTween(t->slot_);
        } else if (it.kind == Kind::Call) {
            Sequence::Callback fn = std::move(it.fn);
            if (fn) fn();
        }
    }
    endSequence(s);
}

void TweenSystem::endSequence(Sequence& s) {
    // Unless a callback already stopped it, the sequence ends here and runs its completion once.
    if (s.state_ != Sequence::State::Live) return;
    forgetWait(s);
    s.state_ = Sequence::State::Dead;
    pruneDue_ = true;
    ended(s.slot_ | kSequenceBit, s.generation_, s.waiters_, TweenEnd::Completed);
    if (s.onComplete_) {
        Sequence::Callback fn = std::move(s.onComplete_);
        fn();
    }
}

void TweenSystem::killSequence(Sequence& s) {
    forgetWait(s);
    if (s.state_ == Sequence::State::Live)
        ended(s.slot_ | kSequenceBit, s.generation_, s.waiters_, TweenEnd::Stopped);
    s.state_ = Sequence::State::Dead;
    pruneDue_ = true;
    for (auto& it : s.items_)
        if (it.kind == Sequence::Item::Kind::Tween)
            if (Tween* t = memberTween(it); t && t->live()) kill(t->slot_);
}

void TweenSystem::waitForIntervalEnd(Sequence& s) {
    s.waiting_ = true;
    intervalEnds_[s.realTime_ ? 1 : 0].push(s.intervalEnd_, {s.slot_, s.generation_});
}

// The sequence's entry in the pass's list, found by its creation stamp: it loses its waiting mark.
void TweenSystem::unmarkWaiting(const Sequence& s) {
    auto at = std::lower_bound(orderStamps_.begin(), orderStamps_.end(), s.stamp_);
    assert(at != orderStamps_.end() && *at == s.stamp_);
    order_[size_t(at - orderStamps_.begin())] &= ~kWaitingBit;
}

// A waiting sequence stopped or completed: its queue entry is left behind, stale.
void TweenSystem::forgetWait(Sequence& s) {
    if (!s.waiting_) return;
    s.waiting_ = false;
    intervalEnds_[s.realTime_ ? 1 : 0].markStale();
    unmarkWaiting(s);
}

// Before the pass: the sequences whose interval ends in this phase go back into it, where they play
// on at their place in creation order.
void TweenSystem::resumeDueIntervals() {
    for (int clock = 0; clock < 2; ++clock) {
        DueQueue<IntervalEnd>& q = intervalEnds_[clock];
        auto stale = [&](const IntervalEnd& end, double at) {
            const Sequence& s = *sequences_[end.slot];
            return s.generation_ != end.generation || !s.waiting_ || s.intervalEnd_ != at;
        };
        q.sweep(stale);
        q.popDue(clocks_[clock] + kTimeEpsilon, [&](const IntervalEnd& end, double at) {
            if (stale(end, at)) return;
            Sequence& s = *sequences_[end.slot];
            s.waiting_ = false;
            unmarkWaiting(s);
        });
    }
}

} // namespace bramble
