#include "platform/tween/TweenSystem.h"

// Sequences' items: tweens, intervals and calls one after another.
namespace bramble {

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
            if (s.intervalLeft_ < 0) s.intervalLeft_ = it.seconds;
            s.intervalLeft_ -= dt;
            if (s.intervalLeft_ > 0) return;
            dt = -s.intervalLeft_;
            s.intervalLeft_ = -1;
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
    s.state_ = Sequence::State::Dead;
    pruneDue_ = true;
    ended(s.slot_ | kSequenceBit, s.generation_, s.waiters_, TweenEnd::Completed);
    if (s.onComplete_) {
        Sequence::Callback fn = std::move(s.onComplete_);
        fn();
    }
}

void TweenSystem::killSequence(Sequence& s) {
    if (s.state_ == Sequence::State::Live)
        ended(s.slot_ | kSequenceBit, s.generation_, s.waiters_, TweenEnd::Stopped);
    s.state_ = Sequence::State::Dead;
    pruneDue_ = true;
    for (auto& it : s.items_)
        if (it.kind == Sequence::Item::Kind::Tween)
            if (Tween* t = memberTween(it); t && t->live()) kill(t->slot_);
}

} // namespace bramble
