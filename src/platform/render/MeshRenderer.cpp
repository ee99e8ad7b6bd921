#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

namespace bramble {

const MeshRef& MeshRenderer::mesh() {
    if (!mesh_ && !meshName.empty()) {
        mesh_ = Meshes::byName(meshName);
        if (!mesh_) {
            Log::warning("MeshRenderer on " + object().name + ": no mesh named \"" + meshName + "\"");
            meshName.clear(); // warn once
        }
    }
    return mesh_;
}

void MeshRenderer::setMesh(std::string_view name) {
    meshName = std::string(name);
    mesh_.reset();
    changed();
}

void MeshRenderer::setMesh(MeshRef m) {
    mesh_ = std::move(m);
    changed();
}

void MeshRenderer::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed();
}

void MeshRenderer::setCastShadows(bool v) {
    if (v == castShadows_) return;
    castShadows_ = v;
    changed();
}

void MeshRenderer::setReceiveShadows(bool v) {
    if (v == receiveShadows_) return;
    receiveShadows_ = v;
    changed();
}

void MeshRenderer::changed() {
    // Off the list, the renderer looks at it anew when it joins again.
    if (renderIndex_ >= 0)
        if (auto* rw = world().system<RenderWorld>()) rw->changed(this);
}

MaterialRef MeshRenderer::material() {
    if (!own_) {
        shared_ = shared_ ? shared_->clone() : std::make_shared<Material>("Lit", "Default");
        shared_->name += " (Instance)";
        own_ = true;
        changed();
    }
    return shared_;
}

void MeshRenderer::setSharedMaterial(MaterialRef m) {
    shared_ = std::move(m);
    own_ = false;
    changed();
}

void MeshRenderer::onEnable() {
    if (auto* rw = world().system<RenderWorld>()) rw->add(this);
}

void MeshRenderer::onDisable() {
    if (auto* rw = world().system<RenderWorld>()) rw->remove(this);
}

} // namespace bramble
