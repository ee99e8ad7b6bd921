#include "BotObjects.h"

#include "BotHuman.h"

#include "enemies/CeillingGrabber.h"
#include "enemies/CoinBox.h"
#include "enemies/DestructibleObject.h"
#include "enemies/EnemyController.h"
#include "enemies/ExplosiveBarrel.h"
#include "enemies/Onboarding.h"
#include "enemies/PlantMonster.h"
#include "game/GameSession.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "stage/StageController.h"
#include "stage/VineBridge.h"

#include <algorithm>

namespace bramble {

std::optional<BotTarget> BotObjects::barrelInReach(double now) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    if (!stage) return std::nullopt;
    for (ExplosiveBarrel* b : world_.findComponents<ExplosiveBarrel>()) {
        if (b->hasExploded || aim_.shotRecently(b, now, 1.0)) continue;
        glm::vec3 at = b->object().position();
        bool enemyNear =
            std::any_of(stage->currentEnemies.begin(), stage->currentEnemies.end(), [&](auto& h) {
                EnemyController* e = h.get();
                PhysicsBody* body = e ? e->vineGrabRB.get() : nullptr;
                return e && !e->isDead && e->activated && body &&
                       glm::distance(body->object().position(), at) < b->radius * 0.7f;
            });
        if (!enemyNear) continue;
        auto s = aim_.onScreen(at + glm::vec3(0, 0.6f, 0));
        if (!s || aim_.struckAt(*s) != &b->object()) continue;
        if (human_.uses(b->handle(), human_.skill().barrelUse, onboardingHintsShown()) &&
            human_.noticed(b->handle(), now))
            return BotTarget{*s, b, "barrel"};
    }
    return std::nullopt;
}

bool BotObjects::livingEnemyNear(glm::vec3 at, float reach, bool flat) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    if (!stage) return false;
    return std::any_of(stage->currentEnemies.begin(), stage->currentEnemies.end(), [&](auto& h) {
        EnemyController* e = h.get();
        if (!e || e->isDead || !e->activated || e->vineGrabbed) return false;
        glm::vec3 d = e->object().position() - at;
        if (flat) d.y = 0;
        return glm::length(d) < reach;
    });
}

bool BotObjects::springs(const Handle<const Lifetime>& trap, double now) const {
    return human_.uses(trap, human_.skill().trapUse, onboardingHintsShown()) && human_.noticed(trap, now);
}

std::optional<BotTarget> BotObjects::trapInReach(double now) const {
    constexpr float kUnderGrabber = 2.0f; // metres, along the floor
    constexpr float kPlantWakeMargin = 6.0f;
    for (CeillingGrabber* g : world_.findComponents<CeillingGrabber>()) {
        Collider* col = g->col.get();
        if (!col || !col->activeAndEnabled() || aim_.shotRecently(g, now, 1.0)) continue;
        glm::vec3 at = g->object().position();
        if (!livingEnemyNear(at, kUnderGrabber, true)) continue;
        auto s = aim_.onScreen(at);
        if (s && aim_.struckAt(*s) == &g->object() && springs(g->handle(), now))
            return BotTarget{*s, g, "ceiling grabber"};
    }
    for (PlantMonster* p : world_.findComponents<PlantMonster>()) {
        Collider* col = p->object().getComponent<Collider>();
        if (p->isActivated || !col || !col->activeAndEnabled() || aim_.shotRecently(p, now, 1.0)) continue;
        if (!livingEnemyNear(p->object().position(), p->grabDistance + kPlantWakeMargin, true)) continue;
        glm::vec3 lo, hi;
        if (!col->worldBounds(lo, hi)) continue;
        auto s = aim_.onScreen((lo + hi) * 0.5f);
        if (s && aim_.struckAt(*s) == &p->object() && springs(p->handle(), now))
            return BotTarget{*s, p, "plant monster"};
    }
    return std::nullopt;
}

std::optional<BotTarget> BotObjects::breakable(double now) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    // A crate of coins can wait: while an enemy is armed, every seed goes to the enemies.
    bool enemyArmed =
        stage && std::any_of(stage->currentEnemies.begin(), stage->currentEnemies.end(), [](auto& h) {
            EnemyController* e = h.get();
            return e && !e->isDead && e->activated && !e->vineGrabbed;
        });
    for (DestructibleObject* d : world_.findComponents<DestructibleObject>()) {
        Collider* col = d->col.get();
        if (!d->started() || !d->enabled() || d->destructionTriggered || !col || !col->activeAndEnabled())
            continue;
        if (aim_.shotRecently(d, now, 1.5)) continue;
        bool coins = d->object().getComponentInChildren<CoinBox>(true) != nullptr;
        if (enemyArmed && coins) continue;
        glm::vec3 lo, hi;
        if (!col->worldBounds(lo, hi)) continue;
        const char* kind = d->object().name == "Door"           ? "door"
                           : d->object().name == "Wall_Section" ? "wall"
                                                                : "crate";
        auto s = aim_.visiblePart(lo, hi, d->object());
        // Coins are a choice; what the stage waits for is found sooner or later.
        if (!s || (coins && !human_.uses(d->handle(), human_.skill().crateUse, onboardingHintsShown())))
            continue;
        if (human_.noticed(d->handle(), now)) return BotTarget{*s, d, kind};
    }
    return std::nullopt;
}

std::optional<BotTarget> BotObjects::bridgePoint(double now) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    VineBridge* bridge = stage && stage->bridgeEvent ? stage->currentBridge.get() : nullptr;
    if (!bridge) return std::nullopt;
    for (const Handle<SceneObject>& h : bridge->points()) {
        SceneObject* point = h.get();
        Collider* col = point ? point->getComponent<Collider>() : nullptr;
        if (!col || !col->activeAndEnabled() || !point->compareTag("Bridge") ||
            aim_.shotRecently(point, now, 1.0))
            continue;
        glm::vec3 lo, hi;
        if (!col->worldBounds(lo, hi)) continue;
        auto s = aim_.visiblePart(lo, hi, *point);
        if (s && human_.noticed(point->handle(), now)) return BotTarget{*s, point, "bridge point"};
    }
    return std::nullopt;
}

} // namespace bramble
