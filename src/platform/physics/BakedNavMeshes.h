#pragma once
#include "platform/physics/NavMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bramble {

// Navigation meshes baked at build time (tools/nav_bake), one file per walkable geometry, named by
// the hash of that geometry and the build settings. The scene's colliders stay the truth: a level
// whose colliders changed since the bake finds no file and is built at run time as before, and a
// file that is short, altered or from another version is refused the same way.
class BakedNavMeshes {
  public:
    explicit BakedNavMeshes(std::string dir) : dir_(std::move(dir)) {}
    const std::string& dir() const { return dir_; }

    static uint64_t key(const std::vector<float>& verts, const std::vector<int>& tris,
                        const NavMeshSettings& s);
    std::string pathFor(uint64_t key) const;

    // The mesh baked for `key`, or null when there is none that reads back whole.
    std::shared_ptr<NavMesh> find(uint64_t key) const;
    bool write(uint64_t key, const NavMesh& mesh, std::string& error) const;

  private:
    std::string dir_;
};

} // namespace bramble
