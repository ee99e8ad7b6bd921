/*
 * Grows crystals in generations that are chained through tween callbacks rather than direct
 * recursion. After the start delay the first crystal sprouts; each copy scales up from zero, and
 * the end of that tween asks whether the copy may sprout in turn. All branches share one budget
 * and one size factor, so the order in which tweens finish decides which crystal spends the budget
 * and how large its offspring are.
 */
#include "shooting/CrystalTree.h"

#include "platform/assets/FileTemplate.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace bramble {
namespace {

constexpr double kStartDelaySeconds = 1;
constexpr float kPopSeconds = 0.2f;
constexpr float kShrinkPerSprouting = 0.95f;
constexpr int kTiltBelow = -50, kTiltAbove = 49; // degrees a new crystal leans off its parent

// Euler degrees in the scene files' order: roll about Z, then pitch about X, then yaw about Y.
glm::quat fromEuler(glm::vec3 deg) {
    glm::vec3 r = glm::radians(deg);
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

// Inverse of fromEuler, read from the matrix of yaw * pitch * roll, where m[2][1] is -sin(pitch).
// The clamp matters because rounding can push that entry just past 1, and asin would then return
// NaN. Pitch comes out between -90 and 90 degrees.
glm::vec3 toEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q)); // m[column][row]
    float x = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
    float y = std::atan2(m[2][0], m[2][2]);
    float z = std::atan2(m[0][1], m[1][1]);
    return glm::degrees(glm::vec3(x, y, z));
}

// The scale a copy of the template's root starts with.
glm::vec3 templateScale(World& world, const TemplateRef& t, SceneObject& parent) {
    // A file template already lists its objects, so the scale is read without building a copy.
    if (auto* file = dynamic_cast<const FileTemplate*>(t.get()); file && !file->tree.objects.empty())
        return file->tree.objects.front().scale;
    // Templates made in code have to be built to be read.
    SceneObject* probe = world.instantiate(t, &parent);
    if (!probe) return glm::vec3(1);
    glm::vec3 s = probe->localScale();
    probe->setActive(false);
    probe->destroy();
    return s;
}

} // namespace

void CrystalTree::declareSettings(Settings<CrystalTree>& s) {
    s.add("startCrystal", &CrystalTree::startCrystal)
        .add("crystalPiece", &CrystalTree::crystalPiece)
        .add("branchingCount", &CrystalTree::branchingCount, SettingRange::between(0, 1000))
        .add("numberOfCrystals", &CrystalTree::numberOfCrystals, SettingRange::between(0, 10000))
        .add("startScaleMult", &CrystalTree::startScaleMult, SettingRange::above(0))
        .add("scaleMult", &CrystalTree::scaleMult, SettingRange::above(0));
}

void CrystalTree::onStart() {
    // Must be read before any sprouting, since it is the base of each new crystal's full size.
    if (crystalPiece) defaultScale = templateScale(world(), crystalPiece, object());
    // Growth begins from startScaleMult, whatever scaleMult was set to before.
    scaleMult = startScaleMult;
    startRoutine(DelayedStart());
}

Routine CrystalTree::DelayedStart() {
    co_await waitSeconds(kStartDelaySeconds);
    // The handle is resolved after the wait, so a start crystal that has gone by then simply means
    // no growth.
    if (SceneObject* first = startCrystal.get()) GrowNewCrystals(*first);
}

void CrystalTree::GrowNewCrystals(SceneObject& crystal) {
    // Every crystal carries its tip as its first child; one without it can't sprout.
    if (crystal.childCount() == 0 || !crystalPiece) return;
    SceneObject* tip = crystal.child(0);
    Log::info(tip->name);
    TweenSystem* tweens = TweenSystem::of(world());
    Random& random = world().random();
    // The callback runs after the pop, when the tree or the copy may be gone, so it holds handles
    // and checks both.
    Handle<CrystalTree> self = handle<CrystalTree>();
    for (int made = 0; made < branchingCount; ++made) {
        glm::vec3 euler = toEuler(crystal.rotation());
        float a = float(random.range(kTiltBelow, kTiltAbove));
        float b = float(random.range(kTiltBelow, kTiltAbove));
        // Only pitch and roll vary; yaw is kept. A parent at (10, 30, 5) with a = 20 and b = -15
        // gives (30, 30, -10).
        glm::quat rotation = fromEuler({euler.x + a, euler.y, euler.z + b});
        SceneObject* copy = world().instantiate(crystalPiece, tip->position(), rotation, &object());
        if (copy) {
            glm::vec3 full = defaultScale * scaleMult;
            copy->setLocalScale(glm::vec3(0));
            Handle<SceneObject> grown = copy->handle();
            // Without a tween system the copy gets its full size at once and growth stops there,
            // as only the callback leads to the next generation.
            if (tweens)
                tweens->scale(*copy, full, kPopSeconds).onComplete([self, grown] {
                    CrystalTree* tree = self.get();
                    SceneObject* c = grown.get();
                    if (tree && c) tree->TryGrowAnotherCrystal(*c);
                });
            else
                copy->setLocalScale(full);
        }
        --numberOfCrystals;
    }
    // Applied after the loop, so siblings share one size: the first sprouting uses 1 times the
    // start factor, the next 0.95, then 0.9025.
    scaleMult *= kShrinkPerSprouting;
}

void CrystalTree::TryGrowAnotherCrystal(SceneObject& crystal) {
    // Zero still passes, and a sprouting is never cut short. With 15 and three per sprouting, the
    // budget runs 12, 9, 6, 3, 0, -3, so 18 crystals are made.
    if (numberOfCrystals >= 0) GrowNewCrystals(crystal);
}

} // namespace bramble
