#include "platform/tween/TweenSystem.h"

#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

// The tween phase: how a tween starts, moves, loops and ends, and the pass over the live ones.
namespace bramble {
namespace {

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

// How each transform property is read when a tween starts and written every frame after.
struct Accessor {
    glm::vec4 (*read)(const SceneObject&);
    void (*write)(SceneObject&, const glm::vec4&);
};

glm::vec4 readRotation(const SceneObject& o) {
    return fromQuat(o.rotation());
}
void writeRotation(SceneObject& o, const glm::vec4& v) {
    o.setRotation(glm::normalize(toQuat(v)));
}

// Indexed by TweenProperty. Custom and Field go through the tween itself.
constexpr Accessor kAccessors[] = {
    {nullptr, nullptr}, // Custom
    {nullptr, nullptr}, // Field
    {[](const SceneObject& o) { return fromVec3(o.position()); },
     [](SceneObject& o, const glm::vec4& v) { o.setPosition(toVec3(v)); }},
    {[](const SceneObject& o) { return fromVec3(o.localPosition()); },
     [](SceneObject& o, const glm::vec4& v) { o.setLocalPosition(toVec3(v)); }},
    {[](const SceneObject& o) { return glm::vec4(o.position().x, 0, 0, 0); },
     [](SceneObject& o, const glm::vec4& v) {
         glm::vec3 p = o.position();
         p.x = v.x;
         o.setPosition(p);
     }},
    {[](const SceneObject& o) { return glm::vec4(o.position().y, 0, 0, 0); },
     [](SceneObject& o, const glm::vec4& v) {
         glm::vec3 p = o.position();
         p.y = v.x;
         o.setPosition(p);
     }},
    {[](const SceneObject& o) { return glm::vec4(o.localPosition().y, 0, 0, 0); },
     [](SceneObject& o, const glm::vec4& v) {
         glm::vec3 p = o.localPosition();
         p.y = v.x;
         o.setLocalPosition(p);
     }},
    {[](const SceneObject& o) { return fromVec3(o.localScale()); },
     [](SceneObject& o, const glm::vec4& v) { o.setLocalScale(toVec3(v)); }},
    {readRotation, writeRotation}, // Rotation
    {[](const SceneObject& o) { return fromQuat(o.localRotation()); },
     [](SceneObject& o, const glm::vec4& v) { o.setLocalRotation(glm::normalize(toQuat(v))); }},
    {readRotation, writeRotation}, // LookAt
};
static_assert(std::size(kAccessors) == size_t(TweenProperty::LookAt) + 1);

void writeField(TweenValueKind kind, void* field, const glm::vec4& v) {
    switch (kind) {
    case TweenValueKind::Float:
        *static_cast<float*>(field) = v.x;
        break;
    case TweenValueKind::Int:
        *static_cast<int*>(field) = TweenValue<int>::unpack(v);
        break;
    case TweenValueKind::Vec2:
        *static_cast<glm::vec2*>(field) = TweenValue<glm::vec2>::unpack(v);
        break;
    case TweenValueKind::Vec3:
        *static_cast<glm::vec3*>(field) = TweenValue<glm::vec3>::unpack(v);
        break;
    case TweenValueKind::Vec4:
        *static_cast<glm::vec4*>(field) = v;
        break;
    case TweenValueKind::Quat:
        *static_cast<glm::quat*>(field) = TweenValue<glm::quat>::unpack(v);
        break;
    }
}

glm::vec4 readField(TweenValueKind kind, const void* field) {
    switch (kind) {
    case TweenValueKind::Float:
        return TweenValue<float>::pack(*static_cast<const float*>(field));
    case TweenValueKind::Int:
        return TweenValue<int>::pack(*static_cast<const int*>(field));
    case TweenValueKind::Vec2:
        return TweenValue<glm::vec2>::pack(*static_cast<const glm::vec2*>(field));
    case TweenValueKind::Vec3:
        return TweenValue<glm::vec3>::pack(*static_cast<const glm::vec3*>(field));
    case TweenValueKind::Vec4:
        return *static_cast<const glm::vec4*>(field);
    case TweenValueKind::Quat:
        return TweenValue<glm::quat>::pack(*static_cast<const glm::quat*>(field));
    }
    return glm::vec4(0);
}

// The eases most tweens use, inline in the pass (the same arithmetic as evaluateEase); the rest
// through it.
inline float easeInPass(Ease e, float t) {
    if (t > 0 && t < 1) switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        default:
            break;
        }
    return evaluateEase(e, t);
}

} // namespace

SceneObject* TweenSystem::liveTarget(const TweenCore& c, uint32_t slot) const {
    SceneObject* o = c.target.get();
    if (!o || o->destroyRequested()) return nullptr;
    if (!c.has(TweenCore::kGuarded)) return o;
    Component* g = tweenAt(slot).guard_.get();
    return g && !g->destroyRequested() ? o : nullptr;
}

void TweenSystem::begin(TweenCore& c, uint32_t slot, SceneObject& obj) {
    c.set(TweenCore::kStarted, true);
    if (c.property == TweenProperty::LookAt) {
        glm::quat now = obj.rotation();
        c.to = fromQuat(facing(obj.position(), toVec3(c.to), now));
        if (!c.has(TweenCore::kHasFrom)) c.from = fromQuat(now);
        return;
    }
    if (c.has(TweenCore::kHasFrom)) return;
    if (c.property == TweenProperty::Custom) {
        Tween& t = tweenAt(slot);
        c.from = t.getter_ ? t.getter_() : c.to;
    } else if (c.property == TweenProperty::Field) {
        c.from = readField(c.kind, c.field);
    } else {
        c.from = kAccessors[size_t(c.property)].read(obj);
    }
}

void TweenSystem::apply(TweenCore& c, uint32_t slot, SceneObject& obj, float e) {
    // The ends are written exactly, not as a lerp that lands a rounding error away.
    glm::vec4 v;
    if (e == 1)
        v = c.to;
    else if (e == 0)
        v = c.from;
    else if (c.kind == TweenValueKind::Quat)
        v = fromQuat(glm::slerp(toQuat(c.from), toQuat(c.to), e));
    else
        v = c.from + (c.to - c.from) * e;
    if (c.property == TweenProperty::Field) {
        writeField(c.kind, c.field, v);
    } else if (c.property == TweenProperty::Custom) {
        Tween& t = tweenAt(slot);
        if (t.setter_) t.setter_(v);
    } else {
        kAccessors[size_t(c.property)].write(obj, v);
    }
}

void TweenSystem::applyFinal(TweenCore& c, uint32_t slot, SceneObject& obj) {
    // A yoyo with an even count ends where it began.
    int loops = tweenAt(slot).loops_;
    bool forwards = !c.has(TweenCore::kYoyo) || loops < 0 || loops % 2 == 1;
    apply(c, slot, obj, forwards ? 1.0f : 0.0f);
}

void TweenSystem::finish(TweenCore& c, uint32_t slot, bool runCompletion) {
    c.state = TweenCore::State::Dead;
    c.pass = TweenCore::Pass::General;
    pruneDue_ = true;
    Tween& t = tweenAt(slot);
    ended(slot, t.generation_, t.waiters_, runCompletion ? TweenEnd::Completed : TweenEnd::Stopped);
    if (!runCompletion || !t.onComplete_) return;
    Tween::Callback fn = std::move(t.onComplete_); // the callback may start tweens or stop this one
    fn();
}

void TweenSystem::kill(uint32_t slot) {
    TweenCore& c = coreAt(slot);
    c.state = TweenCore::State::Dead;
    c.pass = TweenCore::Pass::General;
    pruneDue_ = true;
    Tween& t = tweenAt(slot);
    ended(slot, t.generation_, t.waiters_, TweenEnd::Stopped);
}

float TweenSystem::advance(TweenCore& c, uint32_t slot, float dt) {
    SceneObject* target = liveTarget(c, slot);
    if (!target) {
        kill(slot);
        return dt;
    }
    SceneObject& obj = *target;
    if (c.delay > 0) {
        c.delay -= dt;
        if (c.delay > 0) return -1;
        dt = -c.delay;
        c.delay = 0;
    }
    if (!c.has(TweenCore::kStarted)) begin(c, slot, obj);
    if (c.duration <= 0) {
        applyFinal(c, slot, obj);
        finish(c, slot, true);
        return dt;
    }
    c.elapsed += dt;
    if (c.elapsed >= c.duration) {
        float left = endLoop(c, slot, obj);
        if (left >= 0) return left;
    }
    float p = c.elapsed / c.duration;
    if (c.has(TweenCore::kBackwards)) p = 1 - p;
    apply(c, slot, obj, evaluateEase(c.ease, p));
    return -1;
}

// Most frames of most tweens (Pass::Steady): the target (and guard) alive and still inside a loop.
// Does what advance() would and says whether it did.
bool TweenSystem::steadyStep(TweenCore& c, uint32_t slot, float dt) {
    SceneObject* obj = c.target.get();
    if (!obj || obj->destroyRequested()) return false;
    float elapsed = c.elapsed + dt;
    if (elapsed >= c.duration) return false;
    if (c.has(TweenCore::kGuarded)) {
        Component* g = tweenAt(slot).guard_.get();
        if (!g || g->destroyRequested()) return false;
    }
    c.elapsed = elapsed;
    float p = elapsed / c.duration;
    if (c.has(TweenCore::kBackwards)) p = 1 - p;
    applySteady(c, slot, *obj, easeInPass(c.ease, p));
    return true;
}

// apply() for the writes most steady tweens make, with no look-up on the way: the same arithmetic
// (a vec3 lerp is the vec4 one's first three components).
[[gnu::always_inline]] inline void TweenSystem::applySteady(TweenCore& c, uint32_t slot, SceneObject& obj,
                                                            float e) {
    auto lerp3 = [&] {
        glm::vec3 from = toVec3(c.from), to = toVec3(c.to);
        return e == 1 ? to : e == 0 ? from : from + (to - from) * e;
    };
    switch (c.property) {
    case TweenProperty::LocalScale:
        return obj.setLocalScale(lerp3());
    case TweenProperty::LocalPosition:
        return obj.setLocalPosition(lerp3());
    case TweenProperty::Position:
        return obj.setPosition(lerp3());
    case TweenProperty::Custom:
        if (c.kind == TweenValueKind::Quat) break;
        if (Tween& t = tweenAt(slot); t.setter_)
            t.setter_(e == 1 ? c.to : e == 0 ? c.from : c.from + (c.to - c.from) * e);
        return;
    default:
        break;
    }
    apply(c, slot, obj, e);
}

// The float paths: a float field, eased by a polynomial that is exact at both ends (so no clamp is
// needed for p in 0..1: the same result as evaluateEase). Writes nothing else and calls nothing.
inline bool TweenSystem::floatStep(TweenCore& c, float dt) {
    SceneObject* obj = c.target.get();
    float elapsed = c.elapsed + dt, duration = c.duration;
    if (!obj || obj->destroyRequested() || !(elapsed >= 0) || elapsed >= duration) return false;
    float p = elapsed / duration;
    if (c.has(TweenCore::kBackwards)) p = 1 - p;
    float e = c.pass == TweenCore::Pass::FloatOutQuad  ? 1 - (1 - p) * (1 - p)
              : c.pass == TweenCore::Pass::FloatInQuad ? p * p
                                                       : p;
    float from = c.from.x, to = c.to.x;
    auto* field = static_cast<float*>(c.field);
    c.elapsed = elapsed;
    // The same arithmetic as apply(), on the one component.
    *field = e == 1 ? to : e == 0 ? from : from + (to - from) * e;
    return true;
}

// After a full advance(): how the next frames run it.
void TweenSystem::choosePass(TweenCore& c) {
    using Pass = TweenCore::Pass;
    constexpr uint8_t kNeeds = TweenCore::kStarted, kBlocks = TweenCore::kInSequence;
    c.pass = Pass::General;
    if (c.state != TweenCore::State::Live || (c.flags & (kNeeds | kBlocks)) != kNeeds || c.delay > 0 ||
        !(c.duration > 0))
        return;
    c.pass = Pass::Steady;
    // The float paths don't look at a guard.
    if (c.property != TweenProperty::Field || c.kind != TweenValueKind::Float || c.has(TweenCore::kGuarded))
        return;
    if (c.ease == Ease::Linear) c.pass = Pass::FloatLinear;
    if (c.ease == Ease::InQuad) c.pass = Pass::FloatInQuad;
    if (c.ease == Ease::OutQuad) c.pass = Pass::FloatOutQuad;
}

// A loop boundary was passed: either the tween completes (returns the time left over) or the next
// loop goes on (returns -1).
float TweenSystem::endLoop(TweenCore& c, uint32_t slot, SceneObject& obj) {
    Tween& t = tweenAt(slot);
    float laps = std::floor(c.elapsed / c.duration);
    if (t.loops_ > 0 && float(t.loopsDone_) + laps >= float(t.loops_)) {
        float left = c.elapsed - float(t.loops_ - t.loopsDone_) * c.duration;
        t.loopsDone_ = t.loops_;
        applyFinal(c, slot, obj);
        finish(c, slot, true);
        return left > 0 ? left : 0;
    }
    c.elapsed -= laps * c.duration;
    // Endless tweens only need the parity of the count.
    t.loopsDone_ = t.loops_ > 0 ? t.loopsDone_ + int(laps) : (t.loopsDone_ + int(std::fmod(laps, 2.0f))) & 1;
    c.set(TweenCore::kBackwards, c.has(TweenCore::kYoyo) && (t.loopsDone_ & 1));
    return -1;
}

void TweenSystem::completeTween(uint32_t slot) {
    TweenCore& c = coreAt(slot);
    if (c.state != TweenCore::State::Live) return;
    SceneObject* target = liveTarget(c, slot);
    if (!target) {
        kill(slot);
        return;
    }
    SceneObject& obj = *target;
    if (!c.has(TweenCore::kStarted)) begin(c, slot, obj);
    applyFinal(c, slot, obj);
    finish(c, slot, true);
}

void TweenSystem::update(float gameDelta, float realDelta) {
    using Pass = TweenCore::Pass;
    clocks_[0] += double(gameDelta);
    clocks_[1] += double(realDelta);
    resumeDueIntervals();
    // Things made during this pass (by callbacks) wait for the next frame. Anything but a float step
    // may make tweens (growing the pools and order_): the pointers are read again after it.
    size_t n = order_.size();
    const uint32_t* order = order_.data();
    const std::unique_ptr<Chunk>* chunks = chunks_.data();
    const float deltas[2] = {gameDelta, realDelta};
    for (size_t i = 0; i < n; ++i) {
        uint32_t e = order[i];
        if (!(e & kSequenceBit)) {
            TweenCore& c = chunks[e / kChunk]->core[e % kChunk];
            float dt = deltas[(c.flags & TweenCore::kRealTime) != 0];
            if (c.pass >= Pass::FloatLinear) {
                if (floatStep(c, dt)) continue;
            } else if (c.pass == Pass::Steady) {
                bool done = steadyStep(c, e, dt);
                order = order_.data();
                chunks = chunks_.data();
                if (done) continue;
            } else if (c.state != TweenCore::State::Live || c.has(TweenCore::kInSequence)) {
                continue;
            }
            advance(c, e, dt);
            if (c.state == TweenCore::State::Live) choosePass(c); // most one-frame tweens have ended
        } else if (!(e & kWaitingBit)) {
            Sequence& s = *sequences_[slotOf(e)];
            if (s.state_ != Sequence::State::Live) continue;
            if (s.playing_) {
                updateSequence(s, s.realTime_ ? realDelta : gameDelta);
                if (s.waiting_) order_[i] |= kWaitingBit; // until its interval ends
            } else if (!sequenceTargetAlive(s)) {
                killSequence(s); // never played, and now nothing to play for
            }
        }
        order = order_.data();
        chunks = chunks_.data();
    }
    if (pruneDue_) prune();
    wakeWaiters();
}

// Drops what has ended, and tweens that a sequence now plays; the order of the rest stays. A waiting
// sequence is live (stopping one takes its mark off), so it is kept without being looked at.
void TweenSystem::prune() {
    auto drop = [&](uint32_t e) {
        if (e & kWaitingBit) return false;
        if (e & kSequenceBit) {
            if (sequences_[slotOf(e)]->state_ != Sequence::State::Dead) return false;
            release(e);
            return true;
        }
        const TweenCore& c = coreAt(e);
        if (c.state == TweenCore::State::Free || c.has(TweenCore::kInSequence))
            return true; // freed by its sequence
        if (c.state != TweenCore::State::Dead) return false;
        release(e);
        return true;
    };
    size_t kept = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        if (drop(order_[i])) continue;
        order_[kept] = order_[i];
        orderStamps_[kept] = orderStamps_[i];
        ++kept;
    }
    order_.resize(kept);
    orderStamps_.resize(kept);
    pruneDue_ = false; // releasing marks what it frees as ended; nothing new ended meanwhile
}

void TweenSystem::afterRoutines() {
    update(time_.deltaTime(), time_.unscaledDeltaTime());
}

} // namespace bramble
