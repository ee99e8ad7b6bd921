#include "stage/InteractibleObject.h"

#include "enemies/DestructibleObject.h"
#include "game/GameSession.h"
#include "stage/StageController.h"

namespace bramble {

void InteractibleObject::onStart() {
    for (auto& h : triggerObjects)
        if (DestructibleObject* d = h.get()) {
            d->setEnabled(true);
            d->intObj = handle<InteractibleObject>();
        }
}

void InteractibleObject::HitTriggerObj() {
    if (triggerObjNum-- != 1) return;
    for (auto& h : scriptsToRun)
        if (Component* c = h.get()) c->setEnabled(true);
    if (!moveDollyOnComplete) return;
    // Run on the stage controller, not here: this object may be switched off or gone before the
    // delay is over, and the camera would then wait for good.
    GameSession* gs = GameSession::Instance.get();
    if (StageController* stage = gs ? gs->stageController.get() : nullptr)
        stage->startRoutine(stage->ContinueDollyMove());
}

} // namespace bramble
