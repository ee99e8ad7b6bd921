#include "platform/physics/Navigation.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

namespace bramble {

namespace {
#ifdef __EMSCRIPTEN__
// The page has no threads (a thread started there aborts): a level whose mesh wasn't baked has it
// built on the main thread when its first walker asks.
constexpr auto kBuildLaunch = std::launch::deferred;
#else
constexpr auto kBuildLaunch = std::launch::async;
#endif
} // namespace

Navigation::Navigation(World& world) : baked(BRAMBLE_BAKED_NAV_DIR), world_(world) {}

Navigation* Navigation::of(World& world) {
    return world.system<Navigation>();
}

NavMesh* Navigation::meshFor(Scene& scene) {
    if (auto it = building_.find(&scene); it != building_.end()) {
        meshes_[&scene] = it->second.get();
        building_.erase(it);
    }
    if (auto it = meshes_.find(&scene); it != meshes_.end()) return it->second.get();
    // A null result is stored too, so a scene with nothing walkable isn't built again at each
    // request.
    return (meshes_[&scene] = build(scene)).get();
}

bool Navigation::walkableGeometry(Scene& scene, std::vector<float>& verts, std::vector<int>& tris) {
    auto* physics = PhysicsSystem::of(world_);
    if (!physics) return false;
    physics->staticTriangles(walkableLayers, verts, tris, &scene);
    return true;
}

std::shared_ptr<NavMesh> Navigation::build(Scene& scene) {
    std::vector<float> verts;
    std::vector<int> tris;
    if (!walkableGeometry(scene, verts, tris)) return nullptr;
    auto mesh = std::make_shared<NavMesh>();
    return mesh->build(verts, tris, settings) ? mesh : nullptr;
}

bool Navigation::bake(Scene& scene, std::string& error) {
    std::vector<float> verts;
    std::vector<int> tris;
    auto mesh = std::make_shared<NavMesh>();
    if (!walkableGeometry(scene, verts, tris) || !mesh->build(verts, tris, settings)) {
        error = "scene " + scene.name() + " has nothing walkable";
        return false;
    }
    return baked.write(BakedNavMeshes::key(verts, tris, settings), *mesh, error);
}

void Navigation::setMesh(Scene& scene, std::shared_ptr<NavMesh> mesh) {
    building_.erase(&scene);
    meshes_[&scene] = std::move(mesh);
}

// Erasing a future from std::async waits for its worker, so this can block while a build is
// running.
void Navigation::invalidate(Scene& scene) {
    building_.erase(&scene);
    meshes_.erase(&scene);
}

void Navigation::invalidateAll() {
    building_.clear();
    meshes_.clear();
}

void Navigation::sceneActivated(Scene& scene) {
    // Scenes that are gone leave their meshes behind; a new scene may even reuse an old address.
    auto live = world_.scenes();
    auto gone = [&](auto& e) { return std::find(live.begin(), live.end(), e.first) == live.end(); };
    std::erase_if(meshes_, gone);
    std::erase_if(building_, gone);
    meshes_.erase(&scene);
    building_.erase(&scene);
    // The walkable geometry as the scene goes live: its baked mesh, or Recast on a copy of it off
    // the main thread.
    std::vector<float> verts;
    std::vector<int> tris;
    if (!walkableGeometry(scene, verts, tris)) return;
    if (auto mesh = baked.find(BakedNavMeshes::key(verts, tris, settings))) {
        meshes_[&scene] = std::move(mesh);
        return;
    }
    building_[&scene] = std::async(kBuildLaunch,
                                   [verts = std::move(verts), tris = std::move(tris),
                                    settings = settings]() -> std::shared_ptr<NavMesh> {
                                       auto mesh = std::make_shared<NavMesh>();
                                       return mesh->build(verts, tris, settings) ? mesh : nullptr;
                                   });
}

} // namespace bramble
