/*
 * Adds an empty listener for the network's initialisation, if there is a network.
 */
#include "ads/ADInitializer.h"

#include "platform/core/World.h"
#include "platform/services/AdNetwork.h"

namespace bramble {

void ADInitializer::onCreate() {
    if (AdNetwork* n = world().service<AdNetwork>()) n->onInitialized(*this, [] {});
}

} // namespace bramble
