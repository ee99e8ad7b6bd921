#pragma once
#include "platform/core/Component.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <vector>

namespace bramble {

// Many copies of one mesh and material without an object each (vine points, leaves): the copies
// are placements in this object's frame, drawn in the same batch as mesh renderers that share the
// mesh and material.
class InstancedMesh : public Component {
    BRAMBLE_COMPONENT(InstancedMesh)
  public:
    std::string meshName;
    MaterialRef material;
    bool visible = true;
    bool castShadows = true;
    bool receiveShadows = true;
    std::vector<glm::mat4> placements;

    static void declareSettings(Settings<InstancedMesh>& s) {
        s.add("mesh", &InstancedMesh::meshName)
            .add("material", &InstancedMesh::material)
            .add("visible", &InstancedMesh::visible)
            .add("castShadows", &InstancedMesh::castShadows)
            .add("receiveShadows", &InstancedMesh::receiveShadows);
    }

    const MeshRef& mesh(); // resolves meshName on first use
    void setMesh(MeshRef m) { mesh_ = std::move(m); }
    void add(glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1));
    void clear() { placements.clear(); }
    int count() const { return int(placements.size()); }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    MeshRef mesh_;
};

} // namespace bramble
