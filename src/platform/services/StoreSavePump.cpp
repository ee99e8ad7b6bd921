#include "platform/services/StoreSavePump.h"

#include "platform/core/World.h"
#include "platform/services/KeyValueStore.h"

namespace bramble {

void StoreSavePump::beginFrame() {
    // Looked up each frame: the app or a test attaches the store after the platform.
    if (KeyValueStore* store = world_->service<KeyValueStore>()) store->deliverSaveResults();
}

} // namespace bramble
