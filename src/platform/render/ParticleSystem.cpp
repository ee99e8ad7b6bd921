/*
 * Simulates short-lived particles in world space, one step per update. emit() launches them from
 * the object's current placement, and from then on they no longer follow it. An update moves and
 * ages the living ones, removes the expired and then, while playing, launches new ones.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace bramble {

// Each system gets its own stream so that effects look different yet runs repeat exactly.
ParticleSystem::ParticleSystem() {
    static uint64_t next = 0x5eed;
    random_.seed(next++);
}

void ParticleSystem::play() {
    // Particles still alive from an earlier run stay, and count towards maxParticles.
    playing_ = true;
    elapsed_ = 0;
    emitDebt_ = 0;
    emit(burstCount);
}

void ParticleSystem::stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::emit(int count) {
    SceneObject& o = object();
    glm::vec3 origin = o.position();
    glm::quat rot = o.rotation();
    float cone = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        // A direction in the cone around +Z, spread evenly over the cap of the sphere.
        float cosA = 1 - random_.value() * (1 - std::cos(cone));
        // Rounding could push the difference slightly below 0.
        float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
        float phi = random_.value() * glm::two_pi<float>();
        glm::vec3 dir(std::cos(phi) * sinA, std::sin(phi) * sinA, cosA);
        float speed = startSpeed * (1 + random_.range(-speedVariation, speedVariation));
        // The floor on the lifetime keeps the divisions in sizeOf and colorOf away from zero.
        particles_.push_back({origin, rot * dir * speed, 0, std::max(0.01f, startLifetime)});
    }
}

float ParticleSystem::sizeOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

Color ParticleSystem::colorOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return Color(glm::mix(startColor.vec(), endColor.vec(), t));
}

void ParticleSystem::onStart() {
    if (playOnAwake) play();
}

void ParticleSystem::onUpdate() {
    float dt = world().time().deltaTime();
    glm::vec3 g(0, -9.81f * gravityModifier, 0);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // Stopping ends the emission alone; the living particles have already moved by now.
    if (!playing_) return;
    elapsed_ += dt;
    if (rateOverTime > 0) {
        emitDebt_ += rateOverTime * dt;
        // Fractions of a particle carry over: at 50 per second and 0.016 s a frame owes 0.8 and
        // emits none; the next owes 1.6, emits one and keeps 0.6.
        int n = int(emitDebt_);
        emitDebt_ -= float(n);
        emit(n);
    }
    if (!looping && elapsed_ >= duration) playing_ = false;
}

void ParticleSystem::onEnable() {
    if (auto* rw = world().system<RenderWorld>()) rw->add(this);
}

void ParticleSystem::onDisable() {
    if (auto* rw = world().system<RenderWorld>()) rw->remove(this);
}

} // namespace bramble
