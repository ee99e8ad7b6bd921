#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <vector>

namespace bramble {

// On a stage's root: scripts switched on when the stage is clear, in place of the automatic move
// on. One of them must ask the stage controller to continue.
class InterStageEvents : public Component {
    BRAMBLE_COMPONENT(InterStageEvents)
  public:
    std::vector<Handle<Component>> scriptsToRun;

    static void declareSettings(Settings<InterStageEvents>& s) {
        s.add("scriptsToRun", &InterStageEvents::scriptsToRun);
    }

    void Initialize() {
        for (auto& h : scriptsToRun)
            if (Component* c = h.get()) c->setEnabled(true);
    }
};

} // namespace bramble
