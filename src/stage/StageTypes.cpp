#include "platform/core/TypeRegistry.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"
#include "stage/TimeManager.h"

namespace bramble {

void registerStageTypes(TypeRegistry& r) {
    r.registerComponent<StageController>("StageController");
    r.registerComponent<TimeManager>("TimeManager");
    r.registerComponent<PlayerController>("PlayerController");
}

} // namespace bramble
