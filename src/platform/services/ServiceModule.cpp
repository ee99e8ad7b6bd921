#include "platform/Platform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bramble {

void registerServiceTypes(TypeRegistry&) {}

// Nothing to install: the store, analytics and social services touch the player's profile folder, so
// the app opens them (SqliteStore::open, JsonLinesAnalytics::open) and attaches them with
// world.setService<...>(); tests attach in-memory ones (tests/support/HeadlessWorld).
void installServices(World&, const PlatformOptions&) {}

} // namespace bramble
