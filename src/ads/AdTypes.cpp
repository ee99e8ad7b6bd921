/*
 * Registers both ad components with the type registry under their class names.
 */
#include "ads/ADController.h"
#include "ads/ADInitializer.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

void registerAdTypes(TypeRegistry& r) {
    r.registerComponent<ADController>("ADController");
    r.registerComponent<ADInitializer>("ADInitializer");
}

} // namespace bramble
