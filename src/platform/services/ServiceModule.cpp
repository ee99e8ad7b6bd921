#include "platform/services/ServiceModule.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/services/AdEventPump.h"
#include "platform/services/StoreSavePump.h"

namespace bramble {

void registerServiceTypes(TypeRegistry&) {}

// The store, analytics and social services touch the player's profile folder, so the app opens them
// (SqliteStore::open, AnalyticsClient) and attaches them with world.setService<...>(); tests
// attach in-memory ones (tests/support/HeadlessWorld). The ad network is attached the same way; the
// pumps that hand its events and the store's finished background saves to the game at the start of
// each frame are always there.
void installServices(World& w, const PlatformOptions&) {
    w.addSystem<AdEventPump>(w);
    w.addSystem<StoreSavePump>(w);
}

} // namespace bramble
