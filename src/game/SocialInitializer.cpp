/*
 * Starts the world's social service at creation, skipping one that is absent or already
 * initialized.
 */
#include "game/SocialInitializer.h"

#include "platform/core/World.h"
#include "platform/services/SocialService.h"

namespace bramble {

void SocialInitializer::onCreate() {
    auto* social = world().service<SocialService>();
    if (social && !social->isInitialized()) social->initialize();
}

} // namespace bramble
