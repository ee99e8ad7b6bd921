#pragma once
#include "platform/core/Values.h"
#include "platform/core/WorldSystem.h"
#include "platform/physics/NavMesh.h"

#include <map>
#include <memory>

namespace bramble {

class Scene;
class World;

// One navigation mesh per scene, built from that scene's walkable static colliders the first time
// a walker asks after the scene went live (or given ready-made with setMesh).
class Navigation : public WorldSystem {
  public:
    explicit Navigation(World& world) : world_(world) {}
    static Navigation* of(World& world);

    NavMeshSettings settings;
    LayerMask walkableLayers = LayerMask::all(); // static colliders on these layers make the ground

    // The mesh of `scene`, built now if needed; null when the scene has nothing walkable.
    NavMesh* meshFor(Scene& scene);
    void setMesh(Scene& scene, std::shared_ptr<NavMesh> mesh);
    void invalidate(Scene& scene); // rebuilt at the next request
    void invalidateAll() { meshes_.clear(); }

    void sceneActivated(Scene& scene) override;

  private:
    World& world_;
    std::map<const Scene*, std::shared_ptr<NavMesh>> meshes_; // null: tried, nothing walkable
};

} // namespace bramble
