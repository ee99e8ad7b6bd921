#include "platform/physics/Navigation.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

namespace bramble {

Navigation* Navigation::of(World& world) {
    return world.system<Navigation>();
}

NavMesh* Navigation::meshFor(Scene& scene) {
    if (auto it = meshes_.find(&scene); it != meshes_.end()) return it->second.get();
    std::shared_ptr<NavMesh> mesh;
    if (auto* physics = PhysicsSystem::of(world_)) {
        std::vector<float> verts;
        std::vector<int> tris;
        physics->staticTriangles(walkableLayers, verts, tris, &scene);
        mesh = std::make_shared<NavMesh>();
        if (!mesh->build(verts, tris, settings)) mesh.reset();
    }
    meshes_[&scene] = mesh;
    return mesh.get();
}

void Navigation::setMesh(Scene& scene, std::shared_ptr<NavMesh> mesh) {
    meshes_[&scene] = std::move(mesh);
}

void Navigation::invalidate(Scene& scene) {
    meshes_.erase(&scene);
}

void Navigation::sceneActivated(Scene& scene) {
    // Scenes that are gone leave their meshes behind; a new scene may even reuse an old address.
    auto live = world_.scenes();
    std::erase_if(meshes_,
                  [&](auto& e) { return std::find(live.begin(), live.end(), e.first) == live.end(); });
    meshes_.erase(&scene);
}

} // namespace bramble
