/*
 * Adds the stage components to the registry passed in, each under a string that matches its class
 * name; the includes supply the complete types that the template calls need.
 */
#include "platform/core/TypeRegistry.h"
#include "stage/InterStageEvents.h"
#include "stage/InteractibleObject.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"
#include "stage/TimeManager.h"
#include "stage/VineBridge.h"

namespace bramble {

void registerStageTypes(TypeRegistry& r) {
    r.registerComponent<StageController>("StageController");
    r.registerComponent<TimeManager>("TimeManager");
    r.registerComponent<PlayerController>("PlayerController");
    r.registerComponent<InterStageEvents>("InterStageEvents");
    r.registerComponent<VineBridge>("VineBridge");
    r.registerComponent<InteractibleObject>("InteractibleObject");
}

} // namespace bramble
