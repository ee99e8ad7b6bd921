#include "platform/services/AdEventPump.h"

#include "platform/core/World.h"
#include "platform/services/AdNetwork.h"

namespace bramble {

void AdEventPump::beginFrame() {
    // Looked up each frame: the app or a test may attach the network after the platform.
    AdNetwork* network = world_->service<AdNetwork>();
    if (!network) return;
    network->update(world_->time().realTime());
    network->deliverEvents();
}

} // namespace bramble
