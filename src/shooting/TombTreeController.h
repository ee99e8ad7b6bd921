#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <vector>

namespace bramble {

// A designer's list of tomb tree objects; nothing reads it at run time.
class TombTreeController : public Component {
    BRAMBLE_COMPONENT(TombTreeController)
  public:
    std::vector<Handle<SceneObject>> tombTrees;

    static void declareSettings(Settings<TombTreeController>& s) {
        s.add("tombTrees", &TombTreeController::tombTrees);
    }
};

} // namespace bramble
