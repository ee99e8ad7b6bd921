/*
 * Checks and stores an explicit start value, and returns a tween's settings to their defaults for
 * the slot's next use.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace bramble {

// Float and Int may replace each other, since both are scalars; otherwise the kinds must be equal.
Tween& Tween::setFromPacked(const glm::vec4& v, TweenValueKind kind) {
    auto scalar = [](TweenValueKind k) { return k == TweenValueKind::Float || k == TweenValueKind::Int; };
    if (kind != core_->kind && !(scalar(kind) && scalar(core_->kind))) {
        Log::error("tween: setFrom() with a value of another type; ignored");
        return *this;
    }
    core_->from = v;
    core_->set(TweenCore::kHasFrom, true);
    return *this;
}

void Tween::reset() {
    *core_ = TweenCore{};
    loops_ = 1;
    loopsDone_ = 0;
    sequence_ = UINT32_MAX;
    waiters_ = 0;
    guard_.reset();
    getter_.reset();
    setter_.reset();
    onComplete_.reset();
}

} // namespace bramble
