// Writes pictures of the world objects at work, drawn offscreen (run from the repository root):
//   world_objects_screenshot DIR   (docs/images holds the committed ones)
// plant-monster.png (mid-snap), ceiling-grabber.png (an enemy hanging on its vine) and floor-grabber.png
// (a vine on a leg). Each is a small room built here with the real templates; the pointer's picture
// comes from a real level (track_screenshot).
#include "ScreenshotWorld.h"
#include "enemies/CeillingGrabber.h"
#include "enemies/EnemyController.h"
#include "enemies/FloorGrabber.h"
#include "enemies/PlantMonster.h"
#include "game/GameModule.h"
#include "game/GameSession.h"
#include "game/VineScriptableObj.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/MemoryStore.h"
#include "shooting/ProjectileShooter.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace bramble;
using tools::shot;

namespace {

struct Room {
    World& world;
    AssetDatabase& db;
    StageController* stage = nullptr;
    SceneObject* root = nullptr;

    SceneObject* box(const char* name, glm::vec3 at, glm::vec3 size, const char* material) {
        SceneObject* o = world.createObject(name);
        o->setPosition(at);
        o->setLocalScale(size);
        o->addComponent<BoxCollider>();
        auto* r = o->addComponent<MeshRenderer>();
        r->meshName = "Box";
        std::string error;
        r->setSharedMaterial(db.material(material, error));
        return o;
    }
    SceneObject* place(const char* name, glm::vec3 at, float yaw = 0) {
        return world.instantiate(db.templateByName(name), at,
                                 glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)), root);
    }
    EnemyController* enemy(glm::vec3 at) {
        SceneObject* o = place("Enemy", at, 180);
        auto* e = o ? o->getComponent<EnemyController>() : nullptr;
        if (e) stage->currentEnemies.push_back(e->handle<EnemyController>());
        return e;
    }
    // A seed that strikes `at` from a metre away along `from`.
    void seed(glm::vec3 at, glm::vec3 from) {
        SceneObject* s = world.createObject("Seed");
        s->tag = "Projectile";
        s->setPosition(at + from);
        s->addComponent<SphereCollider>()->radius = 0.06f;
        auto* b = s->addComponent<PhysicsBody>();
        b->useGravity = false;
        b->continuousDetection = true;
        b->setVelocity(-glm::normalize(from) * 30.0f);
    }
};

// A room: floor, back wall and a ceiling slab, sun and sky, the camera at `eye` looking at `look`,
// the player, the stage controller and the shooter.
Room open(World& world, AssetDatabase& db, const std::string& name, glm::vec3 eye, glm::vec3 look) {
    world.sceneRegistry().add(name, [](Scene&, std::string&) { return true; });
    world.loadScene(name);
    world.steps(2);
    Room room{world, db};
    room.box("Floor", {0, -0.5f, 8}, {14, 1, 24}, "Level2_Floor");
    room.box("Wall", {0, 3, 14}, {14, 8, 1}, "Level2_Wall");
    room.box("Trim", {0, 0.1f, 13.45f}, {14, 0.2f, 0.12f}, "Level2_WallTrim");
    room.box("Ceiling", {0, 4.4f, 8}, {14, 0.8f, 12}, "Level2_Beam");
    SceneObject* sun = world.createObject("Sun");
    sun->setRotation(glm::quat(glm::radians(glm::vec3(50, 30, 0))));
    sun->addComponent<DirectionalLight>();
    world.createObject("Environment")->addComponent<Environment>();
    SceneObject* cam = world.createObject("Camera");
    cam->tag = "MainCamera";
    cam->setPosition(eye);
    cam->lookAt(look);
    cam->addComponent<Camera>();
    SceneObject* player = world.createObject("Player");
    SceneObject* run = world.createObject("RunPoint", player);
    run->setPosition({-8, 0, 2});
    player->addComponent<PlayerController>()->plantRunPoint = run->handle();
    room.stage = world.createObject("Stages")->addComponent<StageController>();
    room.root = world.createObject("Stage0");
    room.stage->stageEnemies = {room.root->handle()};
    auto* shooter = world.createObject("Gun")->addComponent<ProjectileShooter>();
    shooter->pointObj = db.templateByName("VinePoint_Green");
    shooter->vineHolder = world.createObject("Vines")->handle();
    shooter->layer = LayerMask{~0u};
    world.steps(2);
    return room;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: world_objects_screenshot DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    PlatformOptions options = tools::pictureOptions(720, 1280);
    tools::PictureWorld pictures(options);
    if (!pictures.ready()) return 1;
    World& world = pictures.world;
    GraphicsSystem* graphics = pictures.graphics;
    AssetDatabase* db = pictures.db;
    tools::openStarterBoot(world, *db);

    // The plant monster closing its jaws on an enemy.
    {
        Room room = open(world, *db, "PlantShot", {1.6f, 1.5f, 3.4f}, {0.3f, 0.8f, 7.3f});
        SceneObject* plant = room.place("PlantMonster", {-0.6f, 0, 7}, 0);
        EnemyController* e = room.enemy({1.0f, 0, 7.6f});
        world.steps(2);
        auto* p = plant->getComponent<PlantMonster>();
        p->Initialize();
        room.seed(plant->position() + glm::vec3(0, 0.35f, 0), {0, 0, -1});
        world.runFor(0.3);
        world.runFor(1.62);
        if (!e || !shot(*graphics, dir + "/plant-monster.png")) return 1;
    }
    // An enemy winched up by a ceiling grabber, on its vine.
    {
        Room room = open(world, *db, "CeilingShot", {0.4f, 1.6f, 3.0f}, {0, 2.1f, 8.5f});
        SceneObject* grabber = room.place("CeillingGrabber", {0, 3.85f, 8.5f});
        room.enemy({0.3f, 0, 8.7f});
        world.steps(2);
        room.seed(grabber->position(), {0, -1, 0});
        world.runFor(1 + 1 / 1.5 + 0.5 + 1.1);
        if (!shot(*graphics, dir + "/ceiling-grabber.png")) return 1;
    }
    // A floor grabber's vine climbing the leg that stepped on it.
    {
        Room room = open(world, *db, "FloorShot", {1.2f, 1.1f, 5.6f}, {0, 0.45f, 8.0f});
        room.place("FloorGrabber", {0, 0, 8});
        world.steps(1);
        // A tougher enemy than most, so that it stands a while with the vine on it.
        if (EnemyController* e = room.enemy({0.05f, 0, 8.1f})) e->health = 4;
        world.runFor(1.2);
        if (!shot(*graphics, dir + "/floor-grabber.png")) return 1;
    }
    return 0;
}
