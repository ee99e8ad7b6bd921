#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace bramble {

Tween& Tween::setFromPacked(const glm::vec4& v, TweenValueKind kind) {
    auto scalar = [](TweenValueKind k) { return k == TweenValueKind::Float || k == TweenValueKind::Int; };
    if (kind != kind_ && !(scalar(kind) && scalar(kind_))) {
        Log::error("tween: setFrom() with a value of another type; ignored");
        return *this;
    }
    from_ = v;
    hasFrom_ = true;
    return *this;
}

void Tween::reset() {
    state_ = State::Free;
    property_ = TweenProperty::Custom;
    kind_ = TweenValueKind::Float;
    ease_ = kDefaultEase;
    loopType_ = LoopType::Restart;
    started_ = hasFrom_ = realTime_ = hasGuard_ = false;
    loops_ = 1;
    loopsDone_ = 0;
    duration_ = elapsed_ = delay_ = 0;
    sequence_ = UINT32_MAX;
    from_ = to_ = glm::vec4(0);
    target_.reset();
    guard_.reset();
    getter_.reset();
    setter_.reset();
    onComplete_.reset();
}

} // namespace bramble
