#pragma once
#include <glm/glm.hpp>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace bramble {

class World;
class BotHuman;
class EnemyController;
class SceneObject;

// Where a tap goes and what it is for: an enemy, or the world object aimed at.
struct BotTarget {
    glm::vec2 screen;
    const void* target;
    const char* kind = "enemy";
};

// The bot's eye for a level: what the aim under a screen point strikes, where the enemies walk, and
// which enemy to shoot next. Remembers the level's shots so that seeds aren't wasted.
class BotAim {
  public:
    // `human` decides when an enemy is first seen and how far ahead of a walker the aim goes.
    BotAim(World& world, BotHuman& human) : world_(world), human_(human) {}
    void forget(); // a new level
    void trackEnemies();
    void shot(const void* target, double now) { shotsAt_.push_back({target, now}); }
    bool shotRecently(const void* target, double now, double seconds) const;

    std::optional<BotTarget> nearestEnemy(double now) const;
    // The object the aiming ray under a screen point strikes first (a body's object for its parts).
    const SceneObject* struckAt(glm::vec2 screenPoint) const;
    bool inSight(glm::vec2 screenPoint, const EnemyController& enemy) const;
    std::optional<glm::vec2> onScreen(glm::vec3 worldPoint) const;
    // A point of the box lo..hi (a box facing the camera along Z) on screen at which the aim strikes
    // `target` first.
    std::optional<glm::vec2> visiblePart(glm::vec3 lo, glm::vec3 hi, const SceneObject& target) const;

  private:
    World& world_;
    BotHuman& human_;
    std::vector<std::pair<const void*, double>> shotsAt_;           // target and time of each shot
    std::map<const void*, std::pair<glm::vec3, glm::vec3>> motion_; // enemy: last aim point, velocity
};

} // namespace bramble
