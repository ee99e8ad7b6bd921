#pragma once
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"

#include <vector>

namespace bramble {

// Small flat particles thrown from the object along its +Z within a cone (shot sparks, hit puffs,
// coin bursts). play() throws a burst and then emits `rateOverTime` per second for `duration`
// (forever when looping); stop() ends the emission and lets living particles finish.
class ParticleSystem : public Component {
    BRAMBLE_COMPONENT(ParticleSystem)
  public:
    bool playOnAwake = false;
    bool looping = false;
    float duration = 1;
    int burstCount = 12;
    float rateOverTime = 0;
    float startLifetime = 0.6f;
    float startSpeed = 3;
    float speedVariation = 0.5f; // each particle's speed is startSpeed times 1 ± this
    float startSize = 0.1f;
    float endSize = 0;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0; // times 9.81 down
    float spreadAngle = 35;    // half-angle of the cone, degrees
    int maxParticles = 200;

    static void declareSettings(Settings<ParticleSystem>& s) {
        s.add("playOnAwake", &ParticleSystem::playOnAwake)
            .add("looping", &ParticleSystem::looping)
            .add("duration", &ParticleSystem::duration, SettingRange::atLeast(0))
            .add("burstCount", &ParticleSystem::burstCount, SettingRange::between(0, 100000))
            .add("rateOverTime", &ParticleSystem::rateOverTime, SettingRange::between(0, 100000))
            .add("startLifetime", &ParticleSystem::startLifetime, SettingRange::atLeast(0))
            .add("startSpeed", &ParticleSystem::startSpeed)
            .add("speedVariation", &ParticleSystem::speedVariation)
            .add("startSize", &ParticleSystem::startSize, SettingRange::atLeast(0))
            .add("endSize", &ParticleSystem::endSize, SettingRange::atLeast(0))
            .add("startColor", &ParticleSystem::startColor)
            .add("endColor", &ParticleSystem::endColor)
            .add("gravityModifier", &ParticleSystem::gravityModifier)
            .add("spreadAngle", &ParticleSystem::spreadAngle)
            .add("maxParticles", &ParticleSystem::maxParticles, SettingRange::between(0, 100000));
    }

    ParticleSystem();

    struct Particle {
        glm::vec3 position, velocity;
        float age, lifetime;
    };

    void play();
    void stop(bool clear = false);
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float sizeOf(const Particle& p) const;
    Color colorOf(const Particle& p) const;

  protected:
    void onStart() override;
    void onUpdate() override;
    void onEnable() override;
    void onDisable() override;

  private:
    std::vector<Particle> particles_;
    Random random_;
    bool playing_ = false;
    float elapsed_ = 0;
    float emitDebt_ = 0;
};

} // namespace bramble
