#include "platform/tween/Sequence.h"

#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace bramble {

Sequence& Sequence::append(Tween& tween) {
    if (tween.inSequence() || !tween.live()) {
        Log::error("sequence: a tween can join one sequence only, while it is live; ignored");
        return *this;
    }
    tween.sequence_ = slot_;
    tween.core_->set(TweenCore::kInSequence, true);
    tween.core_->pass = TweenCore::Pass::General;
    system_->pruneDue_ = true; // the pass no longer plays it
    Item& it = items_.emplace_back();
    it.kind = Item::Kind::Tween;
    it.tweenSlot = tween.slot_;
    it.tweenGeneration = tween.generation_;
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    Item& it = items_.emplace_back();
    it.kind = Item::Kind::Interval;
    // A negative or NaN length becomes 0, an item that passes at once.
    it.seconds = seconds > 0 ? seconds : 0;
    return *this;
}

void Sequence::reset() {
    state_ = State::Free;
    playing_ = realTime_ = false;
    waiters_ = 0;
    current_ = 0;
    inInterval_ = waiting_ = false;
    intervalEnd_ = 0;
    target_.reset();
    items_.clear();
    onComplete_.reset();
}

} // namespace bramble
