/*
 * Walks an object towards a target, one fixed step at a time. Each step picks the target, renews
 * the list of corners from the navigation mesh when it is empty or due, spends the step's distance
 * along those corners, drops the object onto the ground and turns it. The corner list and the
 * state are shared by these methods: stopping or disabling clears both, so the next walk starts
 * with a fresh path request.
 */
#include "platform/physics/WalkControl.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Navigation.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RagdollPuppet.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace bramble {

namespace {

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace

void WalkControl::declareSettings(Settings<WalkControl>& s) {
    s.add("target", &WalkControl::target)
        .add("targetTag", &WalkControl::targetTag)
        .add("speed", &WalkControl::speed)
        .add("stoppingDistance", &WalkControl::stoppingDistance)
        .add("turnSpeed", &WalkControl::turnSpeed)
        .add("repathSeconds", &WalkControl::repathSeconds);
}

// The handle wins over the tag and is returned even if its object is inactive; the tag search
// skips inactive objects. Each root is tested before its own children, and those before the next
// root.
SceneObject* WalkControl::currentTarget() const {
    if (SceneObject* t = target.get()) return t;
    if (targetTag.empty()) return nullptr;
    for (auto* scene : world().scenes())
        for (auto* root : scene->roots()) {
            // Tagged objects are usually roots (the camera); look one level down as well.
            if (root->activeInHierarchy() && root->compareTag(targetTag)) return root;
            for (auto* c : root->children())
                if (c->activeInHierarchy() && c->compareTag(targetTag)) return c;
        }
    return nullptr;
}

// Adds up straight legs in 3D from the object through the corners still ahead, so height counts
// here though the stopping test ignores it. An empty path gives 0.
float WalkControl::remainingDistance() const {
    float d = 0;
    glm::vec3 at = object().position();
    for (auto& p : path_) {
        d += glm::distance(at, p);
        at = p;
    }
    return d;
}

void WalkControl::onDisable() {
    state_ = NavigatorState::Idle;
    path_.clear();
}

// Clears the old path first, so a failed request leaves nothing stale to walk on, and the empty
// path makes the next fixed step ask again without waiting for repathAt_.
bool WalkControl::repath(const glm::vec3& goal) {
    path_.clear();
    Scene* scene = object().scene();
    Navigation* nav = Navigation::of(world());
    NavMesh* mesh = nav && scene ? nav->meshFor(*scene) : nullptr;
    if (!mesh) return false;
    auto corners = mesh->findPath(object().position(), goal);
    if (corners.size() < 2) return false;
    path_.assign(corners.begin() + 1, corners.end()); // the first is where we stand
    return true;
}

void WalkControl::onFixedStep() {
    SceneObject& me = object();
    auto stop = [&] {
        state_ = NavigatorState::Idle;
        path_.clear();
    };
    if (auto* puppet = me.getComponent<RagdollPuppet>(); puppet && !puppet->isAlive()) return stop();
    SceneObject* t = currentTarget();
    if (!t) return stop();
    glm::vec3 pos = me.position();
    glm::vec3 goal = t->position();
    if (flatDistance(pos, goal) <= stoppingDistance) return stop();

    double now = world().time().time();
    if (path_.empty() || now >= repathAt_) {
        repathAt_ = now + repathSeconds;
        if (!repath(goal)) {
            state_ = NavigatorState::Seeking;
            return;
        }
    }
    state_ = NavigatorState::OnPath;

    float step = world().time().fixedDeltaTime();
    float move = speed * step;
    glm::vec3 heading(0);
    // One step may pass several corners: at speed 1.5 and a 0.02 s step, move is 0.03; a corner
    // 0.01 away is reached and the other 0.02 goes towards the next. In the else branch len
    // exceeds a positive move, so the division can't be by zero.
    while (move > 0 && !path_.empty()) {
        glm::vec3 d = path_.front() - pos;
        float len = glm::length(glm::vec2(d.x, d.z));
        if (len > 1e-4f) heading = glm::vec3(d.x, 0, d.z) / len;
        if (len <= move) {
            pos = path_.front();
            move -= len;
            path_.erase(path_.begin());
        } else {
            pos += d * (move / len);
            move = 0;
        }
        if (flatDistance(pos, goal) <= stoppingDistance) break;
    }
    // Stand on the ground under the path (the mesh itself floats a little above it).
    if (auto* physics = PhysicsSystem::of(world())) {
        LayerMask ground =
            Navigation::of(world()) ? Navigation::of(world())->walkableLayers : LayerMask::all();
        // The ray runs from 0.5 above the feet to 0.5 below them. Hits that carry a body are
        // skipped, and with no other hit the path's own height stays.
        for (auto& h : physics->raycastAll(pos + glm::vec3(0, 0.5f, 0), {0, -1, 0}, 1.0f, ground))
            if (!h.body) {
                pos.y = h.point.y;
                break;
            }
    }
    me.setPosition(pos);
    if (glm::length(heading) > 0.5f) {
        float want = std::atan2(heading.x, heading.z);
        glm::vec3 f = me.forward();
        float have = std::atan2(f.x, f.z);
        // Wraps the difference into half a turn either way, so the turn takes the short side: from
        // 170 to -170 degrees, -340 becomes 20.
        float diff = std::remainder(want - have, 2 * glm::pi<float>());
        float maxTurn = glm::radians(turnSpeed) * step;
        float yaw = have + std::clamp(diff, -maxTurn, maxTurn);
        me.setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    }
    if (flatDistance(pos, goal) <= stoppingDistance + 1e-3f) stop();
}

} // namespace bramble
