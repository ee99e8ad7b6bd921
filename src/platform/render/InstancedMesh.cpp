/*
 * Resolves the mesh by name on demand, builds placement matrices, and enters or leaves the world's
 * RenderWorld as the component is enabled or disabled.
 */
#include "platform/render/InstancedMesh.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

#include <glm/gtc/matrix_transform.hpp>

namespace bramble {

const MeshRef& InstancedMesh::mesh() {
    if (!mesh_ && !meshName.empty()) {
        mesh_ = Meshes::byName(meshName);
        if (!mesh_) {
            Log::warning("InstancedMesh on " + object().name + ": no mesh named \"" + meshName + "\"");
            // Forgetting the name keeps later calls from repeating the lookup and the warning.
            meshName.clear();
        }
    }
    return mesh_;
}

void InstancedMesh::add(glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    // Scale applies first, then rotation, then translation: with scale 2 and position (5, 0, 0),
    // the unrotated point (1, 0, 0) lands at (7, 0, 0).
    placements.push_back(glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation) *
                         glm::scale(glm::mat4(1), scale));
}

void InstancedMesh::onEnable() {
    if (auto* rw = world().system<RenderWorld>()) rw->add(this);
}

void InstancedMesh::onDisable() {
    if (auto* rw = world().system<RenderWorld>()) rw->remove(this);
}

} // namespace bramble
