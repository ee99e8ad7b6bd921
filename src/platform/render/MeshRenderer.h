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
class MeshRenderer final : public Component {
    BRAMBLE_COMPONENT(MeshRenderer)
  public:
    std::string meshName; // a built-in mesh ("Box", "Leaf", ...) when no mesh is set from code

    static void declareSettings(Settings<MeshRenderer>& s) {
        s.add("mesh", &MeshRenderer::meshName)
            .add("material", &MeshRenderer::shared_)
            .add("visible", &MeshRenderer::visible_)
            .add("castShadows", &MeshRenderer::castShadows_)
            .add("receiveShadows", &MeshRenderer::receiveShadows_);
    }

    // The renderer keeps this renderer's copies until told of a change: these setters tell it.
    bool visible() const { return visible_; }
    void setVisible(bool v);
    bool castShadows() const { return castShadows_; }
    void setCastShadows(bool v);
    bool receiveShadows() const { return receiveShadows_; }
    void setReceiveShadows(bool v);

    const MeshRef& mesh(); // resolves meshName on first use
    void setMesh(MeshRef m);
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
    void changed();
    int renderIndex_ = -1; // place in RenderWorld's list
    int changedSlot_ = -1; // place in RenderWorld's list of changed renderers
    // Where the renderer keeps this renderer's copies (valid while epoch is the renderer's).
    struct Drawn {
        uint64_t epoch = 0; // 0: not drawn
        uint64_t queuedFrame = 0;
        bool regroup = false;        // more than its placement changed
        void* batch = nullptr;       // main pass
        void* shadowBatch = nullptr; // null: casts no shadow
        uint32_t slot = 0, shadowSlot = 0;
        const void* material = nullptr;
        void* use = nullptr; // the renderer's record of the material
        uint32_t useSlot = 0;
    } drawn_;
    MeshRef mesh_;
    MaterialRef shared_;
    bool own_ = false;
    bool visible_ = true;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
};

} // namespace bramble
