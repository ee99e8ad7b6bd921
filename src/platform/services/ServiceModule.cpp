#include "platform/core/PlatformModules.h"

#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/services/AdEventPump.h"

namespace bramble {

void registerServiceTypes(TypeRegistry&) {}

// The store, analytics and social services touch the player's profile folder, so the app opens them
// (SqliteStore::open, JsonLinesAnalytics::open) and attaches them with world.setService<...>(); tests
// attach in-memory ones (tests/support/HeadlessWorld). The ad network is attached the same way; the
// pump that hands its events to the game at the start of each frame is always there.
void installServices(World& w, const PlatformOptions&) {
    w.addSystem<AdEventPump>(w);
}

} // namespace bramble
