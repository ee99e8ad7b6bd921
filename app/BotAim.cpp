#include "BotAim.h"

#include "BotHuman.h"

#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "shooting/ProjectileShooter.h"
#include "stage/StageController.h"

#include <algorithm>
#include <cmath>

namespace bramble {

void BotAim::forget() {
    shotsAt_.clear();
    motion_.clear();
}

bool BotAim::shotRecently(const void* target, double now, double seconds) const {
    return std::any_of(shotsAt_.begin(), shotsAt_.end(),
                       [&](auto& shot) { return shot.first == target && now - shot.second < seconds; });
}

const SceneObject* BotAim::struckAt(glm::vec2 screenPoint) const {
    // The gun aims where the ray under the finger first strikes, just as the shooter casts it.
    auto* session = GameSession::Instance.get();
    ProjectileShooter* shooter = session ? session->shooter.get() : nullptr;
    PhysicsSystem* physics = PhysicsSystem::of(world_);
    Camera* cam = Camera::main(world_);
    if (!shooter || !physics || !cam) return nullptr;
    Ray ray = cam->screenPointToRay(screenPoint);
    auto hit = physics->raycast(ray.origin, ray.direction, ProjectileShooter::kAimDistance, shooter->layer);
    if (!hit || !hit->object) return nullptr;
    return hit->body ? &hit->body->object() : hit->object;
}

bool BotAim::inSight(glm::vec2 screenPoint, const EnemyController& enemy) const {
    auto* session = GameSession::Instance.get();
    if (!session || !session->shooter || !PhysicsSystem::of(world_) || !Camera::main(world_)) return true;
    const SceneObject* struck = struckAt(screenPoint);
    return struck && (struck == &enemy.object() || struck->isChildOf(&enemy.object()));
}

std::optional<glm::vec2> BotAim::onScreen(glm::vec3 worldPoint) const {
    Camera* cam = Camera::main(world_);
    if (!cam) return std::nullopt;
    glm::vec3 s = cam->worldToScreenPoint(worldPoint);
    glm::vec2 screen = world_.system<Input>()->screenSize();
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y) return std::nullopt;
    return glm::vec2(s.x, s.y);
}

std::optional<glm::vec2> BotAim::visiblePart(glm::vec3 lo, glm::vec3 hi, const SceneObject& target) const {
    // The middle first; a tree or a body in front of it leaves the rest of it to aim at, as a
    // player would see.
    for (float fy : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
        for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
            glm::vec3 p(lo.x + (hi.x - lo.x) * fx, lo.y + (hi.y - lo.y) * fy, (lo.z + hi.z) * 0.5f);
            auto s = onScreen(p);
            if (s && struckAt(*s) == &target) return s;
        }
    return std::nullopt;
}

std::optional<BotTarget> BotAim::nearestEnemy(double now) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    Camera* cam = Camera::main(world_);
    if (!stage || !cam) return std::nullopt;
    glm::vec3 eye = cam->object().position();
    glm::vec2 screen = world_.system<Input>()->screenSize();
    std::optional<BotTarget> best, covered;
    float bestDistance = 1e9f, coveredDistance = 1e9f;
    for (auto& h : stage->currentEnemies) {
        EnemyController* e = h.get();
        // One a ceiling grabber holds dies up there: no seed for it.
        if (!e || e->isDead || e->vineGrabbed || !e->object().activeInHierarchy()) continue;
        PhysicsBody* aim = e->vineGrabRB.get();
        glm::vec3 target = aim ? aim->object().position() : e->object().position() + glm::vec3(0, 1.1f, 0);
        // Lead a walking enemy by the seed's flight time, as a player learns to.
        if (auto it = motion_.find(e);
            it != motion_.end() && session->shooter && session->shooter->shootVelocity > 0)
            target += it->second.second * (glm::distance(eye, target) / session->shooter->shootVelocity) *
                      human_.skill().lead;
        glm::vec3 s = cam->worldToScreenPoint(target);
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y)
            continue; // behind or off screen
        // A vine takes about three health over two seconds: like a player, don't waste seeds on an
        // enemy that the vines already on it will finish.
        int recent = int(std::count_if(shotsAt_.begin(), shotsAt_.end(), [&](auto& shot) {
            return shot.first == e && now - shot.second < 2.5;
        }));
        int needed = std::max(1, int(std::ceil(e->health / 3.0f)));
        float d = glm::distance(eye, target);
        BotTarget a{glm::vec2(s.x, s.y), e};
        if (!inSight(a.screen, *e) || !human_.noticed(e->handle(), now)) continue;
        if (recent < needed && d < bestDistance) bestDistance = d, best = a;
        if (recent >= needed && d < coveredDistance) coveredDistance = d, covered = a;
    }
    return best ? best : covered;
}

void BotAim::trackEnemies() {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    float dt = world_.time().deltaTime();
    if (!stage || dt <= 0) return;
    for (auto& h : stage->currentEnemies) {
        EnemyController* e = h.get();
        PhysicsBody* aim = e ? e->vineGrabRB.get() : nullptr;
        if (!aim) continue;
        glm::vec3 p = aim->object().position();
        auto [it, fresh] = motion_.try_emplace(e, p, glm::vec3(0));
        if (!fresh) {
            glm::vec3 v = (p - it->second.first) / dt;
            v.y = 0; // the walk, not the bob
            it->second = {p, glm::mix(it->second.second, v, 0.3f)};
        }
    }
}

} // namespace bramble
