#include "stage/VineBridge.h"

#include "enemies/Onboarding.h"
#include "game/GameSession.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "stage/StageController.h"

namespace bramble {

bool VineBridge::showHints() const {
    return onboardingHintsShown();
}

void VineBridge::InitializeBridge() {
    for (auto& h : bridgePoint) {
        SceneObject* point = h.get();
        if (!point) continue;
        if (auto* c = point->getComponent<Collider>()) c->setEnabled(true);
        if (showHints() && point->childCount() > 0) point->child(0)->setActive(true);
    }
    if (bridgePoint.empty()) startRoutine(CompleteOnArrival());
}

Routine VineBridge::CompleteOnArrival() {
    // Growing at once would end the bridge stop before the camera set off for it, and the move meant
    // for the bridge would then carry the camera past the next stage.
    GameSession* gs = GameSession::Instance.get();
    Handle<StageController> stage = gs ? gs->stageController : Handle<StageController>();
    // The conditions take the handle by reference: GCC 12 can destroy a co_await's temporaries twice,
    // and a copied handle would then give up its reference twice.
    co_await waitUntil([&stage] { return !stage || stage->moveDolly; });
    co_await waitUntil([&stage] { return !stage || !stage->moveDolly; });
    if (stage) startRoutine(ActivateBridge());
}

void VineBridge::HitPoint(SceneObject& obj) {
    obj.tag = "Untagged";
    if (showHints() && obj.childCount() > 0) obj.child(0)->setActive(false);
    if (pointsCount-- == 1) startRoutine(ActivateBridge());
}

Routine VineBridge::ActivateBridge() {
    if (SceneObject* b = bridge.get())
        if (auto* r = b->getComponent<MeshRenderer>())
            if (TweenSystem* tweens = TweenSystem::of(world())) {
                MaterialRef m = r->material(); // this bridge's own copy
                tweens
                    ->vec4To(
                        *r, [m] { return m->getVector("_Offset"); },
                        [m](const glm::vec4& v) { m->setVector("_Offset", v); }, glm::vec4(0), 2.0f)
                    .setEase(Ease::Linear);
            }
    co_await waitSeconds(1.0);
    GameSession* gs = GameSession::Instance.get();
    if (StageController* stage = gs ? gs->stageController.get() : nullptr) stage->BridgeActivated();
}

} // namespace bramble
