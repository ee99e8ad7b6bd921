#pragma once
#include "platform/core/Values.h"
#include "platform/core/WorldSystem.h"
#include "platform/physics/BakedNavMeshes.h"
#include "platform/physics/NavMesh.h"

#include <future>
#include <map>
#include <memory>

namespace bramble {

class Scene;
class World;

// One navigation mesh per scene, built from that scene's walkable static colliders. The colliders are
// read when the scene goes live; the mesh baked for them at build time is taken then, or else it is
// built from them on a worker thread meanwhile, so neither the load nor a frame of play waits for
// Recast (the first walker to ask takes it, waiting only if it isn't done yet). A scene that never
// went live (built in code) gets its mesh the first time a walker asks; setMesh gives one ready-made.
class Navigation : public WorldSystem {
  public:
    explicit Navigation(World& world);
    static Navigation* of(World& world);

    NavMeshSettings settings;
    LayerMask walkableLayers = LayerMask::all(); // static colliders on these layers make the ground
    BakedNavMeshes baked;                        // the build's meshes (tools/nav_bake); none in a browser

    // The mesh of `scene`, built now if needed; null when the scene has nothing walkable.
    NavMesh* meshFor(Scene& scene);
    void setMesh(Scene& scene, std::shared_ptr<NavMesh> mesh);
    void invalidate(Scene& scene); // rebuilt at the next request
    void invalidateAll();
    // Builds `scene`'s mesh now and writes it into `baked` (the build-time tool's step).
    bool bake(Scene& scene, std::string& error);

    void sceneActivated(Scene& scene) override;

  private:
    World& world_;
    std::shared_ptr<NavMesh> build(Scene& scene);
    bool walkableGeometry(Scene& scene, std::vector<float>& verts, std::vector<int>& tris);
    std::map<const Scene*, std::shared_ptr<NavMesh>> meshes_; // null: tried, nothing walkable
    std::map<const Scene*, std::future<std::shared_ptr<NavMesh>>> building_;
};

} // namespace bramble
