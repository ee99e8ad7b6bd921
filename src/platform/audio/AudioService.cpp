/*
 * Passes a sound to the world's audio service if it has one.
 */
#include "platform/audio/AudioService.h"

#include "platform/core/World.h"

namespace bramble {

void playSound(World& world, std::string_view name, float volume) {
    if (auto* audio = world.service<AudioService>()) audio->play(name, volume);
}

} // namespace bramble
