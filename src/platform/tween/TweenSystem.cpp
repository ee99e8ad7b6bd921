#include "platform/tween/TweenSystem.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

// The tween system's records: the pools and what makes, frees, stops, finds and awaits tweens and
// sequences. The per-frame pass is in TweenSystemPasses.cpp, sequences' items in TweenSystemSequences.cpp.
namespace bramble {

TweenSystem::TweenSystem(const Time& time, size_t tweens, size_t sequences) : time_(time) {
    setCapacity(tweens, sequences);
}

TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::of(const World& world) {
    return world.system<TweenSystem>();
}

// The arguments are wanted totals, not additions; asking for less than the pool already has does
// nothing.
void TweenSystem::reserve(size_t tweens, size_t sequences) {
    if (tweens > tweenCount_) growTweens(tweens - tweenCount_);
    if (sequences > sequences_.size()) growSequences(sequences - sequences_.size());
}

void TweenSystem::growTweens(size_t count) {
    size_t chunks = (count + kChunk - 1) / kChunk;
    size_t first = tweenCount_;
    for (size_t c = 0; c < chunks; ++c) {
        chunks_.push_back(std::make_unique<Chunk>());
        tweenCount_ += kChunk;
    }
    for (size_t s = first; s < tweenCount_; ++s) {
        Tween& t = tweenAt(uint32_t(s));
        t.slot_ = uint32_t(s);
        t.core_ = &coreAt(uint32_t(s));
        t.system_ = this;
    }
    // Lowest slots are handed out first.
    freeTweens_.reserve(tweenCount_);
    for (size_t s = tweenCount_; s-- > first;)
        freeTweens_.push_back(uint32_t(s));
    order_.reserve(tweenCount_ + sequences_.size());
    orderStamps_.reserve(order_.capacity());
}

void TweenSystem::growSequences(size_t count) {
    size_t first = sequences_.size();
    sequences_.reserve(first + count);
    for (size_t i = 0; i < count; ++i) {
        auto s = std::make_unique<Sequence>();
        s->system_ = this;
        s->slot_ = uint32_t(first + i);
        s->items_.reserve(8);
        sequences_.push_back(std::move(s));
    }
    freeSequences_.reserve(sequences_.size());
    for (size_t s = sequences_.size(); s-- > first;)
        freeSequences_.push_back(uint32_t(s));
    order_.reserve(tweenCount_ + sequences_.size());
    orderStamps_.reserve(order_.capacity());
    for (auto& q : intervalEnds_)
        q.reserve(2 * sequences_.size());
}

void TweenSystem::pushOrder(uint32_t entry) {
    order_.push_back(entry);
    orderStamps_.push_back(nextStamp_++);
}

Tween& TweenSystem::make(const TweenTarget& target, TweenProperty p, TweenValueKind kind, const glm::vec4& to,
                         float duration) {
    if (freeTweens_.empty()) {
        ++growths_;
        growTweens(std::max<size_t>(tweenCount_, kChunk));
    }
    uint32_t slot = freeTweens_.back();
    freeTweens_.pop_back();
    Tween& t = tweenAt(slot);
    TweenCore& c = *t.core_;
    c.state = TweenCore::State::Live;
    c.property = p;
    c.kind = kind;
    c.to = to;
    c.duration = duration > 0 ? duration : 0;
    c.target = target.object;
    c.set(TweenCore::kGuarded, target.guarded);
    t.guard_ = target.guard;
    if (!target.object) Log::warning("tween: started with no target object; it ends at once");
    pushOrder(slot);
    return t;
}

Tween& TweenSystem::transformTween(SceneObject& target, TweenProperty p, TweenValueKind kind,
                                   const glm::vec4& to, float d) {
    return make(TweenTarget(target), p, kind, to, d);
}

Tween& TweenSystem::move(SceneObject& o, const glm::vec3& to, float d) {
    return transformTween(o, TweenProperty::Position, TweenValueKind::Vec3, TweenValue<glm::vec3>::pack(to),
                          d);
}
Tween& TweenSystem::moveLocal(SceneObject& o, const glm::vec3& to, float d) {
    return transformTween(o, TweenProperty::LocalPosition, TweenValueKind::Vec3,
                          TweenValue<glm::vec3>::pack(to), d);
}
Tween& TweenSystem::moveX(SceneObject& o, float to, float d) {
    return transformTween(o, TweenProperty::PositionX, TweenValueKind::Float, {to, 0, 0, 0}, d);
}
Tween& TweenSystem::moveY(SceneObject& o, float to, float d) {
    return transformTween(o, TweenProperty::PositionY, TweenValueKind::Float, {to, 0, 0, 0}, d);
}
Tween& TweenSystem::moveLocalY(SceneObject& o, float to, float d) {
    return transformTween(o, TweenProperty::LocalPositionY, TweenValueKind::Float, {to, 0, 0, 0}, d);
}
Tween& TweenSystem::scale(SceneObject& o, float to, float d) {
    return scale(o, glm::vec3(to), d);
}
Tween& TweenSystem::scale(SceneObject& o, const glm::vec3& to, float d) {
    return transformTween(o, TweenProperty::LocalScale, TweenValueKind::Vec3, TweenValue<glm::vec3>::pack(to),
                          d);
}
Tween& TweenSystem::rotate(SceneObject& o, const glm::quat& to, float d) {
    return transformTween(o, TweenProperty::Rotation, TweenValueKind::Quat, TweenValue<glm::quat>::pack(to),
                          d);
}
Tween& TweenSystem::rotateLocal(SceneObject& o, const glm::quat& to, float d) {
    return transformTween(o, TweenProperty::LocalRotation, TweenValueKind::Quat,
                          TweenValue<glm::quat>::pack(to), d);
}
Tween& TweenSystem::lookAt(SceneObject& o, const glm::vec3& point, float d) {
    // The point waits in to_ until the tween starts and turns it into a rotation.
    return transformTween(o, TweenProperty::LookAt, TweenValueKind::Quat, TweenValue<glm::vec3>::pack(point),
                          d);
}

Sequence& TweenSystem::sequence(const TweenTarget& target) {
    if (freeSequences_.empty()) {
        ++growths_;
        growSequences(std::max<size_t>(sequences_.size(), 16));
    }
    uint32_t slot = freeSequences_.back();
    freeSequences_.pop_back();
    Sequence& s = *sequences_[slot];
    s.state_ = Sequence::State::Live;
    s.target_ = target.object;
    if (!target.object) Log::warning("tween: sequence started with no target object; it ends at once");
    s.stamp_ = nextStamp_;
    pushOrder(slot | kSequenceBit);
    return s;
}

void TweenSystem::release(uint32_t entry) {
    if (entry & kSequenceBit) {
        uint32_t slot = slotOf(entry);
        Sequence& s = *sequences_[slot];
        killSequence(s); // members still live (never reached) end with it
        for (auto& it : s.items_)
            if (it.kind == Sequence::Item::Kind::Tween)
                if (Tween* t = memberTween(it); t && t->sequence_ == slot) release(t->slot_);
        s.reset();
        ++s.generation_;
        freeSequences_.push_back(slot);
        return;
    }
    Tween& t = tweenAt(entry);
    t.reset();
    ++t.generation_;
    freeTweens_.push_back(entry);
}

// An id that has ended or was reused is ignored. With complete, the final value is written and the
// callback has run before this returns.
void TweenSystem::stop(TweenId id, bool complete) {
    Tween* t = find(id);
    if (!t) return;
    if (complete)
        completeTween(t->slot_);
    else
        kill(t->slot_);
    // Waiters are woken here and not left for the next update().
    wakeWaiters();
}

void TweenSystem::stop(SequenceId id, bool complete) {
    Sequence* s = find(id);
    if (!s || s->state_ != Sequence::State::Live) return;
    if (complete)
        completeSequence(*s);
    else
        killSequence(*s);
    wakeWaiters();
}

void TweenSystem::stopAll(const SceneObject& target, bool complete) {
    // Only what exists now: tweens that completions start are left alone.
    size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t e = order_[i];
        if (e & kSequenceBit) {
            Sequence& s = *sequences_[slotOf(e)];
            if (s.state_ != Sequence::State::Live) continue;
            if (s.target_.refersTo(&target)) {
                stop(s.id(), complete);
                continue;
            }
            // Tweens of this target inside someone else's sequence: the sequence moves past them.
            for (size_t k = s.current_; k < s.items_.size(); ++k) {
                const auto& it = s.items_[k];
                if (it.kind != Sequence::Item::Kind::Tween) continue;
                Tween* t = memberTween(it);
                if (t && t->live() && t->target().refersTo(&target)) stop(t->id(), complete);
            }
        } else {
            const TweenCore& c = coreAt(e);
            if (c.state == TweenCore::State::Live && !c.has(TweenCore::kInSequence) &&
                c.target.refersTo(&target))
                stop(tweenAt(e).id(), complete);
        }
    }
}

bool TweenSystem::entryActive(uint32_t entry, uint32_t generation) const {
    if (entry & kSequenceBit) return isActive(SequenceId{entry & ~kSequenceBit, generation});
    return isActive(TweenId{entry, generation});
}

// Files the routine under the entry and generation, and raises the count that ended() checks.
void TweenSystem::addWaiter(uint32_t entry, uint32_t generation, Routine::Handle h) {
    RoutineWaker waker = RoutineScheduler::suspendUntilWoken(h);
    if (!waker) return;
    waiters_.push_back({entry, generation, waker});
    if (entry & kSequenceBit)
        ++sequences_[entry & ~kSequenceBit]->waiters_;
    else
        ++tweenAt(entry).waiters_;
}

void TweenSystem::ended(uint32_t entry, uint32_t generation, uint32_t& waiters, TweenEnd how) {
    // Most endings have nobody waiting, and the count spares them a search through the whole list.
    if (waiters == 0) return;
    waiters = 0;
    std::erase_if(waiters_, [&](const Waiter& w) {
        // Several routines may await the same entry; each match is moved to the wake queue with
        // the same reason.
        if (w.entry != entry || w.generation != generation) return false;
        wakes_.emplace_back(w.waker, how);
        return true;
    });
}

void TweenSystem::wakeWaiters() {
    // Woken routines may stop tweens (which wakes more): each round takes what is queued so far.
    while (!wakes_.empty()) {
        // Swapping leaves wakes_ empty for new arrivals, and both vectors keep their storage.
        waking_.swap(wakes_);
        for (auto& [waker, how] : waking_)
            waker.wake(int(how));
        waking_.clear();
    }
}

TweenAwaiter TweenSystem::whenDone(TweenId id) {
    return {this, id.slot, id.generation, {}};
}

TweenAwaiter TweenSystem::whenDone(SequenceId id) {
    // The bit lets one awaiter type serve both kinds; entryActive() and addWaiter() take it off
    // again.
    return {this, id.slot | kSequenceBit, id.generation, {}};
}

TweenAwaiter operator co_await(Tween& t) {
    // The awaiter keeps the id and not the reference, so it can tell when the slot has moved on.
    return t.system().whenDone(t.id());
}

TweenAwaiter operator co_await(Sequence& s) {
    return s.system().whenDone(s.id());
}

bool TweenAwaiter::await_ready() const noexcept {
    // True when there is nothing to wait for, so awaiting something that has already ended goes
    // straight on.
    return !system || !system->entryActive(entry, generation);
}

void TweenAwaiter::await_suspend(Routine::Handle h) noexcept {
    // Also records that the wait really suspended, which await_resume() relies on.
    routine = h;
    system->addWaiter(entry, generation, h);
}

TweenEnd TweenAwaiter::await_resume() const noexcept {
    // If the wait never suspended, routine is empty and the answer is Stopped, even for a tween
    // that had completed earlier.
    return routine ? TweenEnd(RoutineScheduler::wokenWith(routine)) : TweenEnd::Stopped;
}

bool TweenSystem::isActive(TweenId id) const {
    // The range check must come before tweenAt(), which needs a slot that exists.
    if (!id || id.slot >= tweenCount_) return false;
    const Tween& t = tweenAt(id.slot);
    return t.generation_ == id.generation && t.live();
}

bool TweenSystem::isActive(SequenceId id) const {
    if (!id || id.slot >= sequences_.size()) return false;
    const Sequence& s = *sequences_[id.slot];
    return s.generation_ == id.generation && s.state_ == Sequence::State::Live;
}

Tween* TweenSystem::find(TweenId id) {
    return isActive(id) ? &tweenAt(id.slot) : nullptr;
}

Sequence* TweenSystem::find(SequenceId id) {
    // Gives a pointer only while the sequence is live, so one that has ended but is not yet pruned
    // is not found.
    return isActive(id) ? sequences_[id.slot].get() : nullptr;
}

// Scans every slot, so its cost follows the pool size and not the live count. Delayed tweens and
// members waiting in a sequence count too.
bool TweenSystem::isTweening(const SceneObject& target) const {
    for (auto& chunk : chunks_)
        for (const TweenCore& c : chunk->core)
            if (c.state == TweenCore::State::Live && c.target.refersTo(&target)) return true;
    for (auto& s : sequences_)
        if (s->state_ == Sequence::State::Live && s->target_.refersTo(&target)) return true;
    return false;
}

// Counts by state, so a tween drops out as soon as it ends, before its slot is released.
size_t TweenSystem::liveTweens() const {
    size_t n = 0;
    for (auto& chunk : chunks_)
        for (const TweenCore& c : chunk->core)
            n += c.state == TweenCore::State::Live;
    return n;
}

size_t TweenSystem::liveSequences() const {
    size_t n = 0;
    for (auto& s : sequences_)
        n += s->state_ == Sequence::State::Live;
    return n;
}

} // namespace bramble
