// The thirty level scenes as the game reads them: each loads through the real loader after the boot
// scene and holds a playable road of stages, with its world objects wired to their stages.
//
// BRAMBLE_LEVEL_SHOTS=<dir> also writes a picture of every stage of every level there
// (docs/images/levels/ is refreshed this way).
#include "enemies/CeillingGrabber.h"
#include "enemies/CoinBox.h"
#include "enemies/DestructibleObject.h"
#include "enemies/EnemyController.h"
#include "enemies/EnemyKiller.h"
#include "enemies/ExplosiveBarrel.h"
#include "enemies/FloorGrabber.h"
#include "enemies/ForceApplier.h"
#include "enemies/MassChanger.h"
#include "enemies/Movement.h"
#include "enemies/PlantMonster.h"
#include "enemies/Pointer.h"
#include "game/GameModule.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Input.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Navigation.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/WalkControl.h"
#include "platform/render/Camera.h"
#include "platform/render/DollyCart.h"
#include "platform/render/DollyTrack.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Animator.h"
#include "shooting/ProjectileShooter.h"
#include "shooting/TombTree.h"
#include "stage/InterStageEvents.h"
#include "stage/InteractibleObject.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"
#include "stage/VineBridge.h"
#include "support/HeadlessWorld.h"
#include "ui/UI_Manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace bramble::testing {
namespace {

constexpr int kLevels = 30;
// A first round shows the world objects' hints in its first five levels (Onboarding): each kind with
// a hint is met there, at most two new kinds a level.
constexpr int kHintLevels = 5;
constexpr int kNewKindsPerLevel = 2;

std::string levelName(int n) {
    return "Level_" + std::to_string(n);
}

// A world on the game's scene list with the boot scene's game state, then the level itself;
// `levelsDone` levels played before it (the level tab shows the next one's number).
struct LevelWorld {
    explicit LevelWorld(int level, PlatformOptions options = {}, int levelsDone = 0) : h(options) {
        registerGameTypes(TypeRegistry::global());
        ok = h.useGameScenes();
        h->loadScene(0);
        h.frames(2);
        if (LevelManager* lm = LevelManager::Instance.get()) lm->levelsPlayed = levelsDone;
        h->loadScene(levelName(level));
        h.frames(3);
        auto found = h->findComponents<StageController>();
        stage = found.empty() ? nullptr : found.front();
    }
    HeadlessWorld h;
    bool ok = false;
    StageController* stage = nullptr;
};

// The camera's position when it stands at stage s.
float stagePathPosition(const StageController& sc, int s) {
    return s == 0 ? 0.0f : sc.stagePathPositions[size_t(s - 1)];
}

float flat(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Degrees between the camera's heading and the way to `p`, seen from above.
float bearing(glm::vec3 p, glm::vec3 eye, glm::vec3 heading) {
    glm::vec2 to = glm::normalize(glm::vec2(p.x - eye.x, p.z - eye.z));
    glm::vec2 ahead = glm::normalize(glm::vec2(heading.x, heading.z));
    return glm::degrees(std::acos(std::clamp(glm::dot(to, ahead), -1.0f, 1.0f)));
}
constexpr float kMaxBearing = 16.0f;
// A tree's crown stays at least this far (seen from above) from where the camera goes.
constexpr float kTreeMargin = 0.5f;

// How far the widest tomb tree of the game reaches from its foot, seen from above, at size 1.
float widestTombTree(HeadlessWorld& h) {
    float widest = 0;
    for (const TemplateRef& t : GameSession::Instance->tombGO) {
        SceneObject* tree = h->instantiate(t);
        if (!tree) continue;
        for (MeshRenderer* r : tree->getComponentsInChildren<MeshRenderer>(true)) {
            glm::vec3 at = r->object().position() - tree->position();
            glm::vec3 half = glm::abs(r->object().lossyScale()) * 0.5f;
            widest = std::max(widest, glm::length(glm::vec2(at.x, at.z)) + std::max(half.x, half.z));
        }
        tree->destroy();
    }
    h.frames(1);
    return widest;
}

// How far `p` is from the camera's path, seen from above.
float fromTrack(DollyTrack& track, glm::vec3 p) {
    float best = flat(track.position(track.maxPosition()), p);
    for (float s = 0; s < track.maxPosition(); s += 0.05f)
        best = std::min(best, flat(track.position(s), p));
    return best;
}

// Where an enemy can die: every half unit of its way until it stands at its stopping distance.
std::vector<glm::vec3> deathPlaces(const std::vector<glm::vec3>& path, glm::vec3 eye, float stop) {
    std::vector<glm::vec3> out;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        float length = glm::distance(path[i], path[i + 1]);
        for (float t = 0; t < length; t += 0.5f) {
            glm::vec3 p = path[i] + (path[i + 1] - path[i]) * (t / length);
            if (flat(p, eye) < stop) return out;
            out.push_back(p);
        }
    }
    return out;
}

// Every level: its road of stages, its enemies and their way to the camera.
TEST(Levels, LoadWithAPlayableRoadOfStages) {
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(levelName(level));
        LevelWorld lw(level);
        ASSERT_TRUE(lw.ok);
        ASSERT_EQ(lw.h->lastLoadError(), "");
        ASSERT_NE(lw.h->activeScene(), nullptr);
        EXPECT_EQ(lw.h->activeScene()->name(), levelName(level));

        // The level's five main parts registered themselves.
        GameSession* gs = GameSession::Instance.get();
        ASSERT_NE(gs, nullptr);
        ASSERT_NE(lw.stage, nullptr);
        EXPECT_EQ(gs->stageController.get(), lw.stage);
        EXPECT_TRUE(gs->shooter && gs->uiManager && gs->timeManager && gs->playerCtrl);
        EXPECT_EQ(lw.h->findComponents<StageController>().size(), 1u);
        ASSERT_TRUE(lw.stage->winFX);
        EXPECT_FALSE(lw.stage->winFX->activeSelf());

        // Stages and where the camera stands for each, on the track.
        StageController& sc = *lw.stage;
        const int stages = int(sc.stageEnemies.size());
        EXPECT_GE(stages, 2);
        EXPECT_LE(stages, 5);
        ASSERT_EQ(int(sc.stagePathPositions.size()), stages - 1);
        DollyCart* cart = sc.dolly.get();
        ASSERT_TRUE(cart && cart->track);
        DollyTrack& track = *cart->track;
        for (int s = 1; s < stages; ++s) {
            EXPECT_GT(stagePathPosition(sc, s), stagePathPosition(sc, s - 1));
            EXPECT_LE(stagePathPosition(sc, s), track.maxPosition());
        }

        Scene& scene = *lw.h->activeScene();
        NavMesh* nav = Navigation::of(lw.h.world())->meshFor(scene);
        ASSERT_NE(nav, nullptr);
        PhysicsSystem* physics = PhysicsSystem::of(lw.h.world());
        ASSERT_NE(physics, nullptr);
        const int ground = lw.h->service<AssetDatabase>()->layerByName("Ground");
        ASSERT_GE(ground, 0);
        const float treeReach = widestTombTree(lw.h);
        ASSERT_GT(treeReach, 0.3f);
        int places = 0, withTree = 0;
        for (int s = 0; s < stages; ++s) {
            SCOPED_TRACE("stage " + std::to_string(s));
            SceneObject* root = sc.stageEnemies[size_t(s)].get();
            ASSERT_NE(root, nullptr);
            EXPECT_TRUE(root->activeInHierarchy());
            auto enemies = root->getComponentsInChildren<EnemyController>();
            EXPECT_GE(enemies.size(), 2u);
            EXPECT_LE(enemies.size(), 6u);
            int bosses = 0;
            const glm::vec3 eye = track.position(stagePathPosition(sc, s));
            const glm::vec3 heading = track.tangent(stagePathPosition(sc, s));
            for (EnemyController* e : enemies) {
                SCOPED_TRACE(e->object().name);
                bosses += e->isBoss ? 1 : 0;
                EXPECT_TRUE(e->tombGrowLayer.contains(ground));
                WalkControl* walk = e->controlAI.get();
                ASSERT_NE(walk, nullptr);
                EXPECT_FALSE(walk->enabled()); // waits for its stage
                EXPECT_GE(walk->speed, 1.2f);
                EXPECT_LE(walk->speed, 2.5f);
                EXPECT_GE(walk->stoppingDistance, 3.0f);
                EXPECT_LE(walk->stoppingDistance, 6.0f);
                glm::vec3 at = e->object().position();
                float d = flat(at, eye);
                EXPECT_GE(d, 12.0f);
                EXPECT_LE(d, 25.0f);
                // A whole path over the navigation mesh to the camera's stop.
                bool partial = true;
                auto path = nav->findPath(at, eye, &partial);
                ASSERT_GE(path.size(), 2u);
                EXPECT_FALSE(partial);
                EXPECT_LT(flat(path.back(), eye), 0.5f);
                EXPECT_LT(std::abs(path.front().y - at.y), 0.5f) << "starts off the floor";
                // The whole way in sight: a portrait screen shows only 18 degrees either side, and
                // an enemy that rounds an obstacle on the far side of that attacks unseen.
                for (size_t i = 0; i + 1 < path.size(); ++i)
                    EXPECT_LT(bearing(path[i], eye, heading), kMaxBearing) << "corner " << i << " of the way";
                // Wherever it falls, its tomb tree keeps its crown out of the camera's path, moved
                // aside or smaller if it must, or doesn't grow.
                float largest = EnemyController::largestTombTree(e->isBoss);
                for (glm::vec3 p : deathPlaces(path, eye, walk->stoppingDistance)) {
                    auto floor = physics->raycast(p + glm::vec3(0, 1, 0), {0, -1, 0}, 2, e->tombGrowLayer);
                    if (!floor) continue;
                    ++places;
                    auto spot = EnemyController::tombTreeSpot(lw.h.world(), floor->point, 1, largest,
                                                              e->tombGrowLayer);
                    if (!spot) continue;
                    ++withTree;
                    EXPECT_LT(spot->size * treeReach + kTreeMargin, fromTrack(track, spot->point))
                        << "a tree of size " << spot->size << " at " << spot->point.x << ", "
                        << spot->point.z;
                }
            }
            EXPECT_LE(bosses, s == stages - 1 ? 1 : 0) << "a boss only at the end";
        }
        // A tree moves aside rather than block the view: nearly every place grows one.
        std::printf("%s: a tree grows at %d of %d places where enemies can fall\n", levelName(level).c_str(),
                    withTree, places);
        EXPECT_GE(withTree * 10, places * 9)
            << "trees grow at only " << withTree << " of " << places << " places";
    }
}

// Level 7's ceiling grabber: its prisoner dies up under the beam, and its tomb tree hangs from the
// beam, moved along it off the camera's path, which the beam crosses.
TEST(Levels, TheCeilingGrabbersPrisonerHangsInItsTreeFromTheBeam) {
    LevelWorld lw(7);
    ASSERT_NE(lw.stage, nullptr);
    StageController& sc = *lw.stage;
    lw.h->time().setTimeScale(1); // past the opening slow motion
    sc.InitializeStage();
    lw.h.frames(2);
    auto grabbers = sc.stageEnemies[0]->getComponentsInChildren<CeillingGrabber>();
    ASSERT_FALSE(grabbers.empty());
    CeillingGrabber& g = *grabbers.front();
    SceneObject* seed = lw.h->instantiate(lw.h->service<AssetDatabase>()->templateByName("Projectile"),
                                          g.object().position() - glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(seed, nullptr);
    seed->getComponent<PhysicsBody>()->setVelocity({0, 30, 0});
    lw.h.run(0.5);
    EnemyController* prisoner = g.grabEnemy.get();
    ASSERT_NE(prisoner, nullptr) << "the seed set the grabber off";
    for (double t = 0; t < 15 && !prisoner->isDead; t += 0.1)
        lw.h.run(0.1);
    ASSERT_TRUE(prisoner->isDead);
    lw.h.run(3.2); // the burial starts a second after the death and takes two
    const SceneObject* hanging = nullptr;
    for (TombTree* t : lw.h->findComponents<TombTree>())
        if (glm::dot(t->object().up(), glm::vec3(0, -1, 0)) > 0.99f) hanging = &t->object();
    ASSERT_NE(hanging, nullptr) << "no tree hangs from the ceiling";
    EXPECT_GT(hanging->position().y, 3.0f) << "up at the beam";
    EXPECT_GT(hanging->localScale().y, 0.3f) << "grown";
    EXPECT_EQ(prisoner->object().localScale(), glm::vec3(0));
}

// What the world objects of a stage are, by what a player sees.
std::vector<std::string> worldObjectsOf(SceneObject& root) {
    std::vector<std::string> kinds;
    for (auto* b : root.getComponentsInChildren<ExplosiveBarrel>(true))
        kinds.push_back("barrel"), (void)b;
    for (auto* d : root.getComponentsInChildren<DestructibleObject>(true)) {
        if (d->object().getComponentInChildren<CoinBox>(true))
            kinds.push_back("crate of coins");
        else
            kinds.push_back(d->object().name == "Door" ? "door" : "wall");
    }
    for (auto* k : root.getComponentsInChildren<EnemyKiller>(true))
        kinds.push_back("spikes"), (void)k;
    for (auto* m : root.getComponentsInChildren<Movement>(true))
        kinds.push_back("moving platform"), (void)m;
    for (auto* p : root.getComponentsInChildren<PlantMonster>(true))
        kinds.push_back("plant monster"), (void)p;
    for (auto* g : root.getComponentsInChildren<CeillingGrabber>(true))
        kinds.push_back("ceiling grabber"), (void)g;
    for (auto* g : root.getComponentsInChildren<FloorGrabber>(true))
        kinds.push_back("floor grabber"), (void)g;
    for (auto* b : root.getComponentsInChildren<VineBridge>(true))
        kinds.push_back("bridge"), (void)b;
    for (auto* f : root.getComponentsInChildren<ForceApplier>(true))
        kinds.push_back("force tool"), (void)f;
    for (auto* m : root.getComponentsInChildren<MassChanger>(true))
        kinds.push_back("mass changer"), (void)m;
    return kinds;
}

// Every world object sits in a stage's root, in sight from its stop, and is wired to its stage: a
// door or wall waits for its stage's events, a crate of coins opens its own coin box, a pointer
// names its grabber or coin box; every kind of object is in at least two levels, and the first
// levels bring in the kinds with hints while the hints show.
TEST(Levels, WorldObjectsAreWiredToTheirStagesAndEachKindIsInTwoLevels) {
    std::map<std::string, std::set<int>> levelsOf;
    std::set<int> coinPointerLevels;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(levelName(level));
        LevelWorld lw(level);
        ASSERT_NE(lw.stage, nullptr);
        StageController& sc = *lw.stage;
        DollyTrack& track = *sc.dolly->track;
        for (int s = 0; s < int(sc.stageEnemies.size()); ++s) {
            SCOPED_TRACE("stage " + std::to_string(s));
            SceneObject& root = *sc.stageEnemies[size_t(s)].get();
            for (const std::string& kind : worldObjectsOf(root))
                levelsOf[kind].insert(level);
            const glm::vec3 eye = track.position(stagePathPosition(sc, s));
            const glm::vec3 heading = track.tangent(stagePathPosition(sc, s));
            // Waiting breakables: their collider is off until an interactible object of the stage's
            // events switches them on, so no seed breaks them early and the stage waits for them.
            int waiting = 0;
            for (auto* d : root.getComponentsInChildren<DestructibleObject>(true)) {
                EXPECT_LT(bearing(d->object().position(), eye, heading), kMaxBearing) << d->object().name;
                if (d->col && !d->col->enabled()) ++waiting;
            }
            int waitedFor = 0;
            if (auto* events = root.getComponent<InterStageEvents>())
                for (auto& h : events->scriptsToRun)
                    if (auto* io = dynamic_cast<InteractibleObject*>(h.get())) {
                        EXPECT_FALSE(io->enabled()) << "waits for the stage";
                        EXPECT_TRUE(io->object().isChildOf(&root));
                        waitedFor += io->remaining();
                    }
            EXPECT_EQ(waitedFor, waiting) << "every door and wall of the stage is waited for";
            for (auto* d : root.getComponentsInChildren<DestructibleObject>(true)) {
                if (!d->object().getComponentInChildren<CoinBox>(true)) continue;
                SCOPED_TRACE(d->object().name);
                EXPECT_TRUE(d->useCustomMode);
                ASSERT_EQ(d->scriptsToRunOnDestroy.size(), 1u);
                auto* box = dynamic_cast<CoinBox*>(d->scriptsToRunOnDestroy[0].get());
                ASSERT_NE(box, nullptr) << "breaking the crate opens a coin box";
                EXPECT_TRUE(box->object().isChildOf(&d->object()));
                EXPECT_TRUE(box->object().activeInHierarchy()) << "the box that pays shows";
                EXPECT_FALSE(box->enabled()) << "pays only once the crate breaks";
            }
            for (auto* b : root.getComponentsInChildren<ExplosiveBarrel>(true))
                EXPECT_LT(bearing(b->object().position(), eye, heading), kMaxBearing) << b->object().name;
            for (auto* p : root.getComponentsInChildren<PlantMonster>(true))
                EXPECT_LT(bearing(p->object().position(), eye, heading), kMaxBearing) << p->object().name;
            for (auto* g : root.getComponentsInChildren<CeillingGrabber>(true))
                EXPECT_LT(bearing(g->object().position(), eye, heading), kMaxBearing) << g->object().name;
            // A bridge: the camera waits a few units before it, between this stop and the next, with
            // every point in sight; the points are dormant "Bridge" colliders below the bridge.
            for (auto* b : root.getComponentsInChildren<VineBridge>(true)) {
                ASSERT_LT(s + 1, int(sc.stageEnemies.size())) << "a bridge leads on to a next stage";
                EXPECT_GT(b->dollyPos, stagePathPosition(sc, s));
                EXPECT_LT(b->dollyPos, stagePathPosition(sc, s + 1));
                const glm::vec3 wait = track.position(b->dollyPos);
                const glm::vec3 waitHeading = track.tangent(b->dollyPos);
                float before = flat(wait, b->object().position());
                EXPECT_GE(before, 2.0f);
                EXPECT_LE(before, 6.0f);
                EXPECT_GT(glm::dot(b->object().position() - wait, waitHeading), 0.0f)
                    << "ahead of the camera";
                EXPECT_GE(b->pointCount(), 1);
                for (const Handle<SceneObject>& h : b->points()) {
                    SceneObject* point = h.get();
                    ASSERT_NE(point, nullptr);
                    EXPECT_TRUE(point->isChildOf(&b->object()));
                    EXPECT_TRUE(point->compareTag("Bridge"));
                    Collider* c = point->getComponent<Collider>();
                    ASSERT_NE(c, nullptr);
                    EXPECT_FALSE(c->enabled()) << "dormant until the stage is clear";
                    EXPECT_LT(bearing(point->position(), wait, waitHeading), kMaxBearing) << point->name;
                }
            }
            // A pointer stands under the grabber or coin box it shows: it puts its arm at `vector`
            // every frame, so both are checked (the arm was still at the world's origin, where the
            // camera starts, when the level files left `vector` out).
            for (auto* p : root.getComponentsInChildren<Pointer>(true)) {
                SCOPED_TRACE(p->object().name);
                EXPECT_LE(level, 7) << "pointers are for the first levels";
                SceneObject* target = p->grabber   ? &p->grabber->object()
                                      : p->coinBox ? &p->coinBox->object()
                                                   : nullptr;
                ASSERT_NE(target, nullptr);
                EXPECT_TRUE(target->isChildOf(&root));
                if (p->coinBox) coinPointerLevels.insert(level);
                ASSERT_TRUE(p->objectToMove);
                EXPECT_LT(flat(p->vector, target->position()), 1.0f);
                EXPECT_LT(flat(p->objectToMove->position(), target->position()), 1.0f);
            }
        }
    }
    for (const char* kind :
         {"barrel", "crate of coins", "door", "wall", "spikes", "moving platform", "plant monster",
          "ceiling grabber", "floor grabber", "bridge", "force tool", "mass changer"})
        EXPECT_GE(levelsOf[kind].size(), 2u) << kind;

    // The kinds with hints are met in the first levels, while the hints show, a couple at a time;
    // the rest by level 10.
    std::map<int, std::vector<std::string>> newIn;
    for (const auto& [kind, levels] : levelsOf)
        newIn[*levels.begin()].push_back(kind);
    for (const auto& [level, kinds] : newIn)
        EXPECT_LE(kinds.size(), size_t(kNewKindsPerLevel))
            << levelName(level) << " brings in " << kinds.front() << " and " << kinds.size() - 1 << " more";
    for (const char* kind : {"plant monster", "ceiling grabber", "floor grabber", "barrel", "door", "wall",
                             "crate of coins", "bridge"})
        EXPECT_LE(*levelsOf[kind].begin(), kHintLevels) << kind << " first shows after its hint has stopped";
    for (const char* kind : {"spikes", "moving platform", "force tool", "mass changer"})
        EXPECT_LE(*levelsOf[kind].begin(), 10) << kind;
    ASSERT_FALSE(coinPointerLevels.empty()) << "no pointer shows a coin box";
    EXPECT_LE(*coinPointerLevels.begin(), 6);
}

// Where the camera stands still on its way through a level, in order: every stage's stop and every
// bridge's wait.
std::vector<float> cameraStops(const StageController& sc) {
    std::vector<float> stops;
    for (int s = 0; s < int(sc.stageEnemies.size()); ++s) {
        stops.push_back(stagePathPosition(sc, s));
        for (auto* b : sc.stageEnemies[size_t(s)]->getComponentsInChildren<VineBridge>(true))
            stops.push_back(b->dollyPos);
    }
    std::sort(stops.begin(), stops.end());
    return stops;
}

glm::vec2 flatDir(glm::vec3 v) {
    glm::vec2 f(v.x, v.z);
    float len = glm::length(f);
    return len > 1e-6f ? f / len : glm::vec2(0);
}

float degreesBetween(glm::vec2 a, glm::vec2 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
}

// The camera as the rig places it, walked along every run between two stops: it keeps going towards
// the next stop, looks within 30 degrees of the way it goes, and at a stage's stop faces the stage's
// heading (the way the handle waypoints either side of the stop run).
TEST(Levels, TheCameraTravelsForwardAndLooksWhereItGoes) {
    constexpr int kSamples = 200;
    constexpr float kMaxLookAway = 30.0f;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(levelName(level));
        LevelWorld lw(level);
        ASSERT_NE(lw.stage, nullptr);
        StageController& sc = *lw.stage;
        DollyCart& cart = *sc.dolly;
        DollyTrack& track = *cart.track;
        SceneObject& rig = cart.object();
        auto placeAt = [&](float s) {
            cart.pathPosition = s;
            cart.place();
            return std::pair(rig.position(), flatDir(rig.forward()));
        };

        for (int s = 0; s < int(sc.stageEnemies.size()); ++s) {
            float at = stagePathPosition(sc, s);
            ASSERT_EQ(at, std::floor(at)) << "stage " << s << " stops on a waypoint";
            size_t i = size_t(at);
            ASSERT_LT(i + 1, track.waypoints.size());
            glm::vec3 before = track.waypoints[i == 0 ? 0 : i - 1], after = track.waypoints[i + 1];
            glm::vec2 stageHeading =
                flatDir(track.object().transformPoint(after) - track.object().transformPoint(before));
            EXPECT_LT(degreesBetween(placeAt(at).second, stageHeading), 1.0f) << "stage " << s;
        }

        const std::vector<float> stops = cameraStops(sc);
        for (size_t r = 0; r + 1 < stops.size(); ++r) {
            const float a = stops[r], b = stops[r + 1];
            const glm::vec2 way = flatDir(track.position(b) - track.position(a));
            float leastAhead = 1e9f, worstLook = 0, whereAhead = a, whereLook = a;
            auto [pos, heading] = placeAt(a);
            for (int k = 1; k <= kSamples; ++k) {
                const float s = a + (b - a) * float(k) / kSamples;
                auto [next, nextHeading] = placeAt(s);
                const glm::vec2 step(next.x - pos.x, next.z - pos.z);
                if (float ahead = glm::dot(step, way); ahead < leastAhead) leastAhead = ahead, whereAhead = s;
                if (float look = degreesBetween(heading, flatDir(next - pos)); look > worstLook)
                    worstLook = look, whereLook = s;
                pos = next, heading = nextHeading;
            }
            EXPECT_GT(leastAhead, 0.0f) << "from " << a << " to " << b << ": runs back " << -leastAhead
                                        << " units in a step at path position " << whereAhead;
            EXPECT_LE(worstLook, kMaxLookAway)
                << "from " << a << " to " << b << ": looks " << worstLook << " degrees off at " << whereLook;
        }
    }
}

// How a level went for a player who taps at the nearest enemy of the stage whenever the gun is
// ready, or for one who never taps at an enemy.
struct Outcome {
    bool won = false;
    bool died = false;
    double seconds = 0;
    int kills = 0;
};

// The camera stands where the bridge has it wait.
bool atBridge(StageController& sc, VineBridge& bridge) {
    DollyCart* cart = sc.dolly.get();
    return !sc.moveDolly && cart && std::abs(cart->pathPosition - bridge.dollyPos) < 1e-3f;
}

Outcome play(LevelWorld& lw, bool taps, double limit = 120, const std::function<void()>& everyFrame = {}) {
    Outcome out;
    StageController* sc = lw.stage;
    Handle<StageController> alive = sc->handle<StageController>();
    GameSession* gs = GameSession::Instance.get();
    ProjectileShooter* shooter = gs->shooter.get();
    PlayerController* player = gs->playerCtrl.get();
    Camera* cam = Camera::main(lw.h.world());
    const double start = lw.h->time().time();
    double lastTap = -1;
    // BRAMBLE_TAP_EVERY=<seconds> plays slower, for balancing (docs/levels.md).
    const char* every = std::getenv("BRAMBLE_TAP_EVERY");
    const double tapEvery = every ? std::atof(every) : 0.5;
    auto dying = [&] { return player->anim && player->anim->getBool("Score"); };
    if (!taps) {
        // The level still starts with a tap, on the floor in front of the camera.
        lw.h->system<Input>()->tap(
            glm::vec2(cam->worldToScreenPoint(cam->object().position() + glm::vec3(0, -1.6f, 3))));
        lw.h.frames(1);
    }
    while (alive && lw.h->time().time() - start < limit) {
        if (dying()) {
            out.died = true;
            break;
        }
        if (!shooter->enabled()) {
            out.won = true;
            break;
        }
        // One tap, then wait until the gun has fired and cooled down (the launch comes a moment later).
        const double now = lw.h->time().time();
        if (taps && !sc->moveDolly && !shooter->onCooldown && now - lastTap > tapEvery) {
            std::vector<EnemyController*> targets;
            if (!sc->gameStarted)
                targets = sc->stageEnemies[0]->getComponentsInChildren<EnemyController>();
            else
                for (auto& h : sc->currentEnemies)
                    if (h && !h->isDead) targets.push_back(h.get());
            EnemyController* nearest = nullptr;
            float best = 1e9f;
            for (EnemyController* e : targets) {
                float d = glm::distance(e->vineGrabRB->object().position(), cam->object().position());
                if (d < best) best = d, nearest = e;
            }
            if (nearest) {
                glm::vec3 screen = cam->worldToScreenPoint(nearest->vineGrabRB->object().position());
                lw.h->system<Input>()->tap(glm::vec2(screen));
                lastTap = now;
            } else if (VineBridge* bridge = sc->bridgeEvent ? sc->currentBridge.get() : nullptr;
                       bridge && atBridge(*sc, *bridge)) {
                // The camera waits at a bridge: strike its points.
                for (const Handle<SceneObject>& h : bridge->points())
                    if (h && h->compareTag("Bridge")) {
                        lw.h->system<Input>()->tap(glm::vec2(cam->worldToScreenPoint(h->position())));
                        lastTap = now;
                        break;
                    }
            } else if (sc->gameStarted) {
                // The stage waits for a door or wall: shoot it open.
                for (auto* d : sc->stageEnemies[size_t(sc->currentStage)]
                                   ->getComponentsInChildren<DestructibleObject>())
                    if (d->col && d->col->enabled() && !d->destructionTriggered) {
                        glm::vec3 lo, hi;
                        if (!d->col->worldBounds(lo, hi)) continue;
                        lw.h->system<Input>()->tap(glm::vec2(cam->worldToScreenPoint((lo + hi) * 0.5f)));
                        lastTap = now;
                        break;
                    }
            }
        }
        lw.h.frames(1);
        if (everyFrame) everyFrame();
    }
    out.seconds = lw.h->time().time() - start;
    out.kills = lw.h.log().count("KILL");
    return out;
}

TEST(Levels, ACarefulPlayerWinsEveryLevelAndOneWhoNeverTapsLosesTheFirst) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "a balance check; playing every level under the sanitizers takes minutes and proves nothing more";
#endif
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(levelName(level));
        LevelWorld lw(level);
        ASSERT_NE(lw.stage, nullptr);
        Outcome o = play(lw, true);
        EXPECT_TRUE(o.won) << "after " << o.seconds << " s, " << o.kills << " kills";
        std::printf("%s: won %d in %.1f s, %d kills\n", levelName(level).c_str(), int(o.won), o.seconds,
                    o.kills);
    }
    LevelWorld lw(1);
    ASSERT_NE(lw.stage, nullptr);
    Outcome idle = play(lw, false);
    EXPECT_TRUE(idle.died) << "after " << idle.seconds << " s";
}

// Played by the careful player, as a first-round player meets it: the start screen with the level's
// number, every later stage a second after the camera has arrived, a bridge while the camera waits
// at it and once it has grown, and the win once the bodies have sunk and the cash has counted.
TEST(LevelShots, EveryStageOfEveryLevel) {
    const char* dir = std::getenv("BRAMBLE_LEVEL_SHOTS");
    if (!dir || !*dir) GTEST_SKIP() << "set BRAMBLE_LEVEL_SHOTS to a folder to write the pictures";
    std::filesystem::create_directories(dir);
    PlatformOptions options;
    options.graphics = true;
    options.width = 540;
    options.height = 960;
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(levelName(level));
        LevelWorld lw(level, options, level - 1);
        if (!lw.h->lastLoadError().empty() || !lw.stage) {
            ADD_FAILURE() << lw.h->lastLoadError();
            continue;
        }
        auto* graphics = lw.h->system<GraphicsSystem>();
        ASSERT_TRUE(graphics && graphics->context());
        // Software drawing is slow: a frame is drawn only for a picture.
        auto shoot = [&](const std::string& what) {
            graphics->setDrawing(true);
            lw.h.frames(1);
            std::string path = std::string(dir) + "/" + levelName(level) + "_" + what + ".png";
            EXPECT_TRUE(graphics->screenshot(path)) << path;
            graphics->setDrawing(false);
        };
        graphics->setDrawing(false);
        lw.h.frames(30); // the start screen has slid in
        shoot("stage1");

        StageController& sc = *lw.stage;
        int shotStage = 0, bridges = 0;
        double arrived = -1, grown = -1;
        bool waiting = false;
        auto everyFrame = [&] {
            const double now = lw.h->time().time();
            if (sc.currentStage > shotStage && !sc.moveDolly) {
                if (arrived < 0) arrived = now;
                if (now - arrived >= 1.0) {
                    shotStage = sc.currentStage;
                    arrived = -1;
                    shoot("stage" + std::to_string(shotStage + 1));
                }
            }
            VineBridge* bridge = sc.bridgeEvent ? sc.currentBridge.get() : nullptr;
            if (bridge && !waiting && atBridge(sc, *bridge)) {
                waiting = true;
                shoot("bridge" + std::to_string(++bridges));
            }
            if (waiting && !sc.bridgeEvent && grown < 0) grown = now;
            if (grown >= 0 && now - grown >= 1.2) { // the deck's growth has ended
                shoot("bridge" + std::to_string(bridges) + "_grown");
                grown = -1;
                waiting = false;
            }
        };
        Outcome o = play(lw, true, 120, everyFrame);
        ASSERT_TRUE(o.won) << "after " << o.seconds << " s";
        EXPECT_EQ(shotStage + 1, int(sc.stageEnemies.size()));
        // The last bodies sink 3 s after they die; the count ends some 4 s after the win.
        lw.h.run(4.0);
        UI_Manager* ui = GameSession::Instance->uiManager.get();
        ASSERT_NE(ui, nullptr);
        for (int i = 0; i < 300 && ui->isCounting; ++i)
            lw.h.frames(1);
        EXPECT_FALSE(ui->isCounting);
        lw.h.run(2.5); // the level's own cash has faded out
        shoot("win");
    }
}

} // namespace
} // namespace bramble::testing
