#pragma once
#include "enemies/DestructibleObject.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <vector>

namespace bramble {

// A group of destructible objects that must all be broken. When the last one goes it switches its
// scripts on and, as a rule, asks the stage controller to move on. Listed (switched off) in a
// stage's InterStageEvents, it waits until that stage is clear.
class InteractibleObject : public Component {
    BRAMBLE_COMPONENT(InteractibleObject)
  public:
    static void declareSettings(Settings<InteractibleObject>& s) {
        s.add("triggerObjects", &InteractibleObject::triggerObjects)
            .add("scriptsToRun", &InteractibleObject::scriptsToRun)
            .add("moveDollyOnComplete", &InteractibleObject::moveDollyOnComplete);
    }

    // A trigger object has broken.
    void HitTriggerObj();
    int remaining() const { return triggerObjNum; }
    bool waitsFor(const DestructibleObject& d) const {
        return std::any_of(triggerObjects.begin(), triggerObjects.end(),
                           [&](const Handle<DestructibleObject>& h) { return h.get() == &d; });
    }

  protected:
    void onCreate() override { triggerObjNum = int(triggerObjects.size()); }
    void onStart() override;

  private:
    std::vector<Handle<DestructibleObject>> triggerObjects;
    std::vector<Handle<Component>> scriptsToRun;
    bool moveDollyOnComplete = true;
    int triggerObjNum = 0;
};

} // namespace bramble
