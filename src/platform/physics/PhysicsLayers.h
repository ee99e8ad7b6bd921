#pragma once
#include "platform/core/Values.h"

#include <array>
#include <string>
#include <string_view>

namespace bramble {

// The 32 layers' names and which pairs of layers collide, read from assets/project.json:
//   "layers": ["Default", "Ground", ...]                (index = layer, up to 32, "" = unnamed)
//   "collisionMatrix": {"ignore": [["Seed", "Seed"], ["Ragdoll", "Ragdoll"]]}
// Every pair collides unless the matrix lists it. Layers may also be named by number there.
class PhysicsLayers {
  public:
    PhysicsLayers();

    // Replaces names and matrix with the file's; on failure nothing changes and `error` says why.
    bool load(const std::string& path, std::string& error);
    bool loadText(std::string_view text, const std::string& fileName, std::string& error);

    const std::string& name(int layer) const;
    int layerIndex(std::string_view name) const; // -1 when no layer has that name
    void setName(int layer, std::string name);
    // The mask of the named layers; unknown names are skipped.
    LayerMask mask(std::initializer_list<std::string_view> names) const;

    bool collides(int a, int b) const;
    void setCollides(int a, int b, bool on);
    uint32_t collisionMask(int layer) const { return matrix_[size_t(layer & 31)]; }

  private:
    std::array<std::string, 32> names_;
    std::array<uint32_t, 32> matrix_;
};

} // namespace bramble
