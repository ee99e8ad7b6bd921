#include "platform/tween/TweenModule.h"

#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/tween/Animator.h"
#include "platform/tween/AnimatorClip.h"
#include "platform/tween/TweenSystem.h"

namespace bramble {

void registerTweenTypes(TypeRegistry& r) {
    r.registerComponent<Animator>("Animator");
    r.registerComponent<AnimatorClip>("AnimatorClip");
}

void installTween(World& w, const PlatformOptions& o) {
    // A second call on the same world changes nothing, so a running system keeps its tweens.
    if (!o.tweens || w.system<TweenSystem>()) return;
    w.addSystem<TweenSystem>(w.time());
}

} // namespace bramble
