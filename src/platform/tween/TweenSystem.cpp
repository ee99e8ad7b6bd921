#include "platform/tween/TweenSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace bramble {
namespace {

constexpr uint32_t kNone = UINT32_MAX;

glm::quat toQuat(const glm::vec4& v) {
    return TweenValue<glm::quat>::unpack(v);
}
glm::vec4 fromQuat(const glm::quat& q) {
    return TweenValue<glm::quat>::pack(q);
}
glm::vec4 fromVec3(const glm::vec3& v) {
    return {v, 0};
}
glm::vec3 toVec3(const glm::vec4& v) {
    return {v.x, v.y, v.z};
}

// Same convention as SceneObject::lookAt: +Z turns to the point, Y stays up where it can.
glm::quat facing(const glm::vec3& from, const glm::vec3& point, const glm::quat& fallback) {
    glm::vec3 dir = point - from;
    if (glm::dot(dir, dir) < 1e-12f) return fallback;
    dir = glm::normalize(dir);
    glm::vec3 up = std::fabs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(dir, up);
}

} // namespace

TweenSystem::TweenSystem(const Time& time, size_t tweens, size_t sequences) : time_(time) {
    setCapacity(tweens, sequences);
}

TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::of(const World& world) {
    return world.system<TweenSystem>();
}

void TweenSystem::setCapacity(size_t tweens, size_t sequences) {
    if (tweens > tweenCount_) growTweens(tweens - tweenCount_);
    if (sequences > sequences_.size()) growSequences(sequences - sequences_.size());
}

void TweenSystem::growTweens(size_t count) {
    size_t chunks = (count + kChunk - 1) / kChunk;
    size_t first = tweenCount_;
    for (size_t c = 0; c < chunks; ++c) {
        chunks_.push_back(std::make_unique<Tween[]>(kChunk));
        tweenCount_ += kChunk;
    }
    for (size_t s = first; s < tweenCount_; ++s)
        tweenAt(uint32_t(s)).slot_ = uint32_t(s);
    // Lowest slots are handed out first.
    freeTweens_.reserve(tweenCount_);
    for (size_t s = tweenCount_; s-- > first;)
        freeTweens_.push_back(uint32_t(s));
    order_.reserve(tweenCount_ + sequences_.size());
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
}

Tween& TweenSystem::make(const TweenTarget& target, TweenProperty p, TweenValueKind kind, const glm::vec4& to,
                         float duration) {
    if (freeTweens_.empty()) growTweens(std::max<size_t>(tweenCount_, kChunk));
    uint32_t slot = freeTweens_.back();
    freeTweens_.pop_back();
    Tween& t = tweenAt(slot);
    t.state_ = Tween::State::Live;
    t.property_ = p;
    t.kind_ = kind;
    t.to_ = to;
    t.duration_ = duration > 0 ? duration : 0;
    t.target_ = target.object;
    t.guard_ = target.guard;
    t.hasGuard_ = target.guarded;
    if (!target.object) Log::warning("tween: started with no target object; it ends at once");
    order_.push_back(slot);
    return t;
}

Tween& TweenSystem::transformTween(SceneObject& target, TweenProperty p, TweenValueKind kind,
                                   const glm::vec4& to, float d) {
    return make(TweenTarget(target), p, kind, to, d);
}

Tween& TweenSystem::move(SceneObject& o, const glm::vec3& to, float d) {
    return transformTween(o, TweenProperty::Position, TweenValueKind::Vec3, fromVec3(to), d);
}
Tween& TweenSystem::moveLocal(SceneObject& o, const glm::vec3& to, float d) {
    return transformTween(o, TweenProperty::LocalPosition, TweenValueKind::Vec3, fromVec3(to), d);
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
    return transformTween(o, TweenProperty::LocalScale, TweenValueKind::Vec3, fromVec3(to), d);
}
Tween& TweenSystem::rotate(SceneObject& o, const glm::quat& to, float d) {
    return transformTween(o, TweenProperty::Rotation, TweenValueKind::Quat, fromQuat(to), d);
}
Tween& TweenSystem::rotateLocal(SceneObject& o, const glm::quat& to, float d) {
    return transformTween(o, TweenProperty::LocalRotation, TweenValueKind::Quat, fromQuat(to), d);
}
Tween& TweenSystem::lookAt(SceneObject& o, const glm::vec3& point, float d) {
    // The point waits in to_ until the tween starts and turns it into a rotation.
    return transformTween(o, TweenProperty::LookAt, TweenValueKind::Quat, fromVec3(point), d);
}

Sequence& TweenSystem::sequence(const TweenTarget& target) {
    if (freeSequences_.empty()) growSequences(std::max<size_t>(sequences_.size(), 16));
    uint32_t slot = freeSequences_.back();
    freeSequences_.pop_back();
    Sequence& s = *sequences_[slot];
    s.state_ = Sequence::State::Live;
    s.target_ = target.object;
    if (!target.object) Log::warning("tween: sequence started with no target object; it ends at once");
    order_.push_back(slot | kSequenceBit);
    return s;
}

SceneObject* TweenSystem::liveTarget(const Tween& t) const {
    SceneObject* o = t.target_.get();
    if (!o || o->destroyRequested()) return nullptr;
    if (!t.hasGuard_) return o;
    Component* c = t.guard_.get();
    return c && !c->destroyRequested() ? o : nullptr;
}

bool TweenSystem::sequenceTargetAlive(const Sequence& s) const {
    SceneObject* o = s.target_.get();
    return o && !o->destroyRequested();
}

void TweenSystem::begin(Tween& t, SceneObject& obj) {
    t.started_ = true;
    if (t.property_ == TweenProperty::LookAt) {
        glm::quat now = obj.rotation();
        t.to_ = fromQuat(facing(obj.position(), toVec3(t.to_), now));
        if (!t.hasFrom_) t.from_ = fromQuat(now);
        return;
    }
    if (t.hasFrom_) return;
    switch (t.property_) {
    case TweenProperty::Custom:
        t.from_ = t.getter_ ? t.getter_() : t.to_;
        break;
    case TweenProperty::Position:
        t.from_ = fromVec3(obj.position());
        break;
    case TweenProperty::LocalPosition:
        t.from_ = fromVec3(obj.localPosition());
        break;
    case TweenProperty::PositionX:
        t.from_ = {obj.position().x, 0, 0, 0};
        break;
    case TweenProperty::PositionY:
        t.from_ = {obj.position().y, 0, 0, 0};
        break;
    case TweenProperty::LocalPositionY:
        t.from_ = {obj.localPosition().y, 0, 0, 0};
        break;
    case TweenProperty::LocalScale:
        t.from_ = fromVec3(obj.localScale());
        break;
    case TweenProperty::Rotation:
        t.from_ = fromQuat(obj.rotation());
        break;
    case TweenProperty::LocalRotation:
        t.from_ = fromQuat(obj.localRotation());
        break;
    case TweenProperty::LookAt:
        break;
    }
}

void TweenSystem::apply(Tween& t, SceneObject& obj, float e) {
    // The ends are written exactly, not as a lerp that lands a rounding error away.
    glm::vec4 v;
    if (e == 1)
        v = t.to_;
    else if (e == 0)
        v = t.from_;
    else if (t.kind_ == TweenValueKind::Quat)
        v = fromQuat(glm::slerp(toQuat(t.from_), toQuat(t.to_), e));
    else
        v = t.from_ + (t.to_ - t.from_) * e;
    switch (t.property_) {
    case TweenProperty::Custom:
        if (t.setter_) t.setter_(v);
        break;
    case TweenProperty::Position:
        obj.setPosition(toVec3(v));
        break;
    case TweenProperty::LocalPosition:
        obj.setLocalPosition(toVec3(v));
        break;
    case TweenProperty::PositionX: {
        glm::vec3 p = obj.position();
        p.x = v.x;
        obj.setPosition(p);
        break;
    }
    case TweenProperty::PositionY: {
        glm::vec3 p = obj.position();
        p.y = v.x;
        obj.setPosition(p);
        break;
    }
    case TweenProperty::LocalPositionY: {
        glm::vec3 p = obj.localPosition();
        p.y = v.x;
        obj.setLocalPosition(p);
        break;
    }
    case TweenProperty::LocalScale:
        obj.setLocalScale(toVec3(v));
        break;
    case TweenProperty::Rotation:
    case TweenProperty::LookAt:
        obj.setRotation(glm::normalize(toQuat(v)));
        break;
    case TweenProperty::LocalRotation:
        obj.setLocalRotation(glm::normalize(toQuat(v)));
        break;
    }
}

void TweenSystem::applyFinal(Tween& t, SceneObject& obj) {
    // A yoyo with an even count ends where it began.
    bool forwards = t.loopType_ == LoopType::Restart || t.loops_ < 0 || t.loops_ % 2 == 1;
    apply(t, obj, forwards ? 1.0f : 0.0f);
}

void TweenSystem::finish(Tween& t, bool runCompletion) {
    t.state_ = Tween::State::Dead;
    if (!runCompletion || !t.onComplete_) return;
    Tween::Callback fn = std::move(t.onComplete_); // the callback may start tweens or stop this one
    fn();
}

float TweenSystem::advance(Tween& t, float dt) {
    SceneObject* target = liveTarget(t);
    if (!target) {
        kill(t);
        return dt;
    }
    SceneObject& obj = *target;
    if (t.delay_ > 0) {
        t.delay_ -= dt;
        if (t.delay_ > 0) return -1;
        dt = -t.delay_;
        t.delay_ = 0;
    }
    if (!t.started_) begin(t, obj);
    if (t.duration_ <= 0) {
        applyFinal(t, obj);
        finish(t, true);
        return dt;
    }
    t.elapsed_ += dt;
    if (t.elapsed_ >= t.duration_) {
        float laps = std::floor(t.elapsed_ / t.duration_);
        if (t.loops_ > 0 && float(t.loopsDone_) + laps >= float(t.loops_)) {
            float left = t.elapsed_ - float(t.loops_ - t.loopsDone_) * t.duration_;
            t.loopsDone_ = t.loops_;
            applyFinal(t, obj);
            finish(t, true);
            return left > 0 ? left : 0;
        }
        t.elapsed_ -= laps * t.duration_;
        // Endless tweens only need the parity of the count.
        t.loopsDone_ =
            t.loops_ > 0 ? t.loopsDone_ + int(laps) : (t.loopsDone_ + int(std::fmod(laps, 2.0f))) & 1;
    }
    float p = t.elapsed_ / t.duration_;
    if (t.loopType_ == LoopType::Yoyo && (t.loopsDone_ & 1)) p = 1 - p;
    apply(t, obj, evaluateEase(t.ease_, p));
    return -1;
}

void TweenSystem::completeTween(Tween& t) {
    if (t.state_ != Tween::State::Live) return;
    SceneObject* target = liveTarget(t);
    if (!target) {
        kill(t);
        return;
    }
    SceneObject& obj = *target;
    if (!t.started_) begin(t, obj);
    applyFinal(t, obj);
    finish(t, true);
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
            if (t && t->state_ == Tween::State::Live) {
                float left = advance(*t, dt);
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
            if (Tween* t = memberTween(it)) completeTween(*t);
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
    if (s.onComplete_) {
        Sequence::Callback fn = std::move(s.onComplete_);
        fn();
    }
}

void TweenSystem::killSequence(Sequence& s) {
    s.state_ = Sequence::State::Dead;
    for (auto& it : s.items_)
        if (it.kind == Sequence::Item::Kind::Tween)
            if (Tween* t = memberTween(it); t && t->state_ == Tween::State::Live) kill(*t);
}

void TweenSystem::release(uint32_t entry) {
    if (entry & kSequenceBit) {
        uint32_t slot = entry & ~kSequenceBit;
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

void TweenSystem::update(float gameDelta, float realDelta) {
    // Things made during this pass (by callbacks) wait for the next frame.
    size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t e = order_[i];
        if (e & kSequenceBit) {
            Sequence& s = *sequences_[e & ~kSequenceBit];
            if (s.state_ != Sequence::State::Live) continue;
            if (s.playing_)
                updateSequence(s, s.realTime_ ? realDelta : gameDelta);
            else if (!sequenceTargetAlive(s))
                killSequence(s); // never played, and now nothing to play for
        } else {
            Tween& t = tweenAt(e);
            if (t.state_ == Tween::State::Live && t.sequence_ == kNone)
                advance(t, t.realTime_ ? realDelta : gameDelta);
        }
    }
    // Drop what has ended, and tweens that a sequence now plays; the order of the rest stays.
    std::erase_if(order_, [&](uint32_t e) {
        if (e & kSequenceBit) {
            Sequence& s = *sequences_[e & ~kSequenceBit];
            if (s.state_ != Sequence::State::Dead) return false;
            release(e);
            return true;
        }
        Tween& t = tweenAt(e);
        if (t.state_ == Tween::State::Free || t.sequence_ != kNone) return true; // freed by its sequence
        if (t.state_ != Tween::State::Dead) return false;
        release(e);
        return true;
    });
}

void TweenSystem::afterRoutines() {
    update(time_.deltaTime(), time_.unscaledDeltaTime());
}

void TweenSystem::stop(TweenId id, bool complete) {
    Tween* t = find(id);
    if (!t || t->state_ != Tween::State::Live) return;
    if (complete)
        completeTween(*t);
    else
        kill(*t);
}

void TweenSystem::stop(SequenceId id, bool complete) {
    Sequence* s = find(id);
    if (!s || s->state_ != Sequence::State::Live) return;
    if (complete)
        completeSequence(*s);
    else
        killSequence(*s);
}

void TweenSystem::stopAll(const SceneObject& target, bool complete) {
    // Only what exists now: tweens that completions start are left alone.
    size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t e = order_[i];
        if (e & kSequenceBit) {
            Sequence& s = *sequences_[e & ~kSequenceBit];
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
                if (t && t->state_ == Tween::State::Live && t->target_.refersTo(&target))
                    stop(t->id(), complete);
            }
        } else {
            Tween& t = tweenAt(e);
            if (t.state_ == Tween::State::Live && t.sequence_ == kNone && t.target_.refersTo(&target))
                stop(t.id(), complete);
        }
    }
}

bool TweenSystem::isActive(TweenId id) const {
    if (!id || id.slot >= tweenCount_) return false;
    const Tween& t = tweenAt(id.slot);
    return t.generation_ == id.generation && t.state_ == Tween::State::Live;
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
    return isActive(id) ? sequences_[id.slot].get() : nullptr;
}

bool TweenSystem::isTweening(const SceneObject& target) const {
    for (size_t c = 0; c < chunks_.size(); ++c)
        for (uint32_t i = 0; i < kChunk; ++i) {
            const Tween& t = chunks_[c][i];
            if (t.state_ == Tween::State::Live && t.target_.refersTo(&target)) return true;
        }
    for (auto& s : sequences_)
        if (s->state_ == Sequence::State::Live && s->target_.refersTo(&target)) return true;
    return false;
}

size_t TweenSystem::liveTweens() const {
    size_t n = 0;
    for (size_t c = 0; c < chunks_.size(); ++c)
        for (uint32_t i = 0; i < kChunk; ++i)
            n += chunks_[c][i].state_ == Tween::State::Live;
    return n;
}

size_t TweenSystem::liveSequences() const {
    size_t n = 0;
    for (auto& s : sequences_)
        n += s->state_ == Sequence::State::Live;
    return n;
}

} // namespace bramble
