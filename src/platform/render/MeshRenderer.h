#pragma once
#include "platform/core/Component.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace bramble {

// Draws a mesh with a material at its object's placement. Renderers that share a mesh and a
// material are drawn together in one instanced call, so keep sharing materials where you can:
// material() gives this renderer its own copy (made on first use), which leaves its batch.
class MeshRenderer : public Component {
    BRAMBLE_COMPONENT(MeshRenderer)
  public:
    std::string meshName; // a built-in mesh ("Box", "Leaf", ...) when no mesh is set from code
    bool visible = true;
    bool castShadows = true;
    bool receiveShadows = true;

    static void declareSettings(Settings<MeshRenderer>& s) {
        s.add("mesh", &MeshRenderer::meshName)
            .add("material", &MeshRenderer::shared_)
            .add("visible", &MeshRenderer::visible)
            .add("castShadows", &MeshRenderer::castShadows)
            .add("receiveShadows", &MeshRenderer::receiveShadows);
    }

    const MeshRef& mesh(); // resolves meshName on first use
    void setMesh(MeshRef m) { mesh_ = std::move(m); }
    void setMesh(std::string_view builtInName);

    // This renderer's own material, copied from the shared one the first time it is asked for.
    MaterialRef material();
    // The material as assigned (possibly shared with other renderers).
    const MaterialRef& sharedMaterial() const { return shared_; }
    // Swaps the material; the renderer shares it (an own copy is dropped).
    void setSharedMaterial(MaterialRef m);
    void setMaterial(MaterialRef m) { setSharedMaterial(std::move(m)); }
    bool hasOwnMaterial() const { return own_; }

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend class RenderWorld;
    friend class Renderer;
    int renderIndex_ = -1; // place in RenderWorld's list
    // What the renderer drew last time, so that an unchanged renderer costs it a few compares.
    struct Drawn {
        uint64_t epoch = 0; // 0: never drawn
        const void* mesh = nullptr;
        uint64_t meshVersion = 0;
        const void* material = nullptr;
        uint64_t materialVersion = 0;
        int materialFlags = 0;           // transparent, two-sided: plain fields, not counted in the version
        glm::vec4 color{1}, emission{0}; // the material's, as of materialVersion
        bool receives = true;
        void* batch = nullptr;
        void* shadowBatch = nullptr;
        uint64_t transformVersion = 0; // the object's, as of model
        glm::mat4 model{0};
        glm::vec4 sphere{0}; // world bounds: centre, radius
    } drawn_;
    MeshRef mesh_;
    MaterialRef shared_;
    bool own_ = false;
};

} // namespace bramble
