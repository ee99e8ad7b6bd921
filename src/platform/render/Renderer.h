#pragma once
#include "platform/render/GpuCache.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Material.h"
#include "platform/render/RenderStats.h"
#include "platform/render/RenderWorld.h"

#include <glm/glm.hpp>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace bramble {

class World;
class Camera;
class MeshRenderer;
class SceneObject;
struct PlatformOptions;

// Draws a world's scene with OpenGL 3.3 core, seen from the main camera: sky gradient, sun shadow
// map, then every visible mesh renderer and instanced-mesh copy in instanced batches (one draw call
// per mesh and look: materials alike but for their colour and emission draw together, those going
// with each copy), then lines and particles, then transparent batches. Needs a current context for
// its whole life; given the context's resources, it rebuilds its GL objects after a lost context.
class Renderer final : RenderWorld::Keeper, GpuResources::Owner {
  public:
    Renderer(World& world, const std::string& assetDir, GpuResources* resources = nullptr);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(glm::ivec2 drawableSize);
    const RenderStats& stats() const { return stats_; }
    GpuCache& gpu() { return gpu_; }

    int shadowMapSize = 2048;

  private:
    // A renderer's copies keep their slots in their batches from frame to frame; a copy is
    // rewritten only when the renderer is told of a change: its object moved (the world's list of
    // moved objects), its settings changed (RenderWorld's list), its material was written or its
    // mesh rebuilt (checked once a frame per material and batch). Main batches keep the copies in
    // view first, so a frame's work is the changes plus one pass over the bounding spheres.
    // What the instance buffer holds for a copy.
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;    // the material's _Color
        glm::vec4 emission; // and _EmissionColor
        bool operator==(const Instance&) const = default;
    };
    struct Batch {
        MeshRef mesh;
        uint64_t meshVersion = 0;
        // A material with the look of every copy (null for the shadow batches, by mesh only), so
        // its uniforms serve them all.
        MaterialRef material;
        uint64_t look = 0; // its key's
        bool receiveShadows = true;
        bool shadow = false;
        // The renderers' copies; in main batches the first `shown` are in view. The GPU buffer
        // holds the first `shown`, then this frame's instanced-mesh copies (`extra`).
        std::vector<MeshRenderer*> members;
        std::vector<Instance> instances;
        std::vector<glm::vec4> spheres; // world bounds: centre, radius
        uint32_t shown = 0;
        std::vector<Instance> extra;
        uint32_t count = 0; // drawn this frame: shown + extra
        size_t dirtyFrom = SIZE_MAX, dirtyTo = 0;
        unsigned vbo = 0;
        size_t capacity = 0; // copies the buffer holds
        int idleFrames = 0;
        const Instance& first() const { return shown > 0 ? instances[0] : extra[0]; }
    };
    struct BatchKey {
        const void* mesh;
        uint64_t look; // lookOf(material); 0 for shadow batches
        bool receives;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const;
    };
    // A material in use by renderers: what their copies took from it, to see writes once a frame.
    struct MaterialUse {
        MaterialRef material;
        uint64_t version = 0;
        int flags = 0; // transparent, two-sided: plain fields, not counted in the version
        uint64_t look = 0;
        glm::vec4 color{1}, emission{0};
        std::vector<MeshRenderer*> users;
    };
    struct Frame; // per-frame uniforms

    void dropGpu() override;
    void rebuildGpu() override;
    size_t cpuBytesKept() const override;
    void makeFixedObjects();
    void released(MeshRenderer& r) override;
    void renderWorldGone() override { renderWorld_ = nullptr; }
    void collect(const glm::mat4& viewProj);
    void queue(MeshRenderer& r, bool regroup); // regroup: more than its placement may have changed
    void place(MeshRenderer& r);
    void release(MeshRenderer& r);
    MaterialUse& use(MeshRenderer& r, const MaterialRef& mat);
    void unuse(MeshRenderer& r);
    void refresh(MaterialUse& u);
    // Moves a copy to batch `to` (null: none) or rewrites it in place.
    void keep(Batch*& at, uint32_t& slot, Batch* to, MeshRenderer& r, const Instance& copy,
              const glm::vec4& sphere);
    void removeCopy(Batch& b, uint32_t slot);
    void swapCopies(Batch& b, uint32_t x, uint32_t y);
    void setFrustum(const glm::mat4& viewProj);
    void cull(Batch& b);
    // A number for what a material draws like apart from its colour and emission (those too for
    // transparent materials, whose batches are sorted as wholes, and for shaders that don't take
    // them per copy): equal numbers batch together.
    uint64_t lookOf(const Material& m);
    Batch* batchFor(const MeshRef& mesh, const MaterialRef& mat, uint64_t look, bool receives, bool shadow);
    bool inView(const glm::vec4& sphere) const;
    void renderShadows(Frame& f);
    void drawSky(Frame& f);
    void drawBatches(Frame& f, bool transparent);
    void drawDynamic(Frame& f, const Camera& cam);
    void setFrameUniforms(ShaderProgram& p, const Frame& f);
    void applyMaterial(ShaderProgram& p, const Material& m);
    void bindInstances(const Batch& b);
    void uploadInstances();
    static void markDirty(Batch& b, size_t from, size_t to);

    World& world_;
    GpuResources* resources_;
    GpuCache gpu_;
    RenderStats stats_;
    uint64_t frame_ = 0;
    MaterialRef defaultMaterial_ = std::make_shared<Material>("Lit", "Default");

    RenderWorld* renderWorld_ = nullptr; // null once it is gone
    std::unordered_map<BatchKey, std::unique_ptr<Batch>, BatchKeyHash> batches_;
    std::vector<Batch*> batchOrder_; // in the order they were made: the order they draw in
    std::unordered_map<const Material*, MaterialUse> uses_;
    std::unordered_map<std::string, uint64_t> looks_;     // look descriptions to their numbers
    uint64_t nextLook_ = 1;                               // never reused, so old batches never alias
    bool relook_ = true;                                  // every renderer looks again (start, looks reset)
    std::unordered_map<std::string, bool> colorsPerCopy_; // by shader name
    std::string lookText_;                                // scratch
    // This frame's looks by material (instanced meshes sharing a tweened material ask once a frame).
    std::unordered_map<const Material*, std::pair<uint64_t, uint64_t>> frameLooks_; // version, look
    // Renderers' copies belong to this renderer while their epoch is this.
    uint64_t epoch_ = 0;
    std::vector<MeshRenderer*> queued_, changed_; // scratch
    std::vector<SceneObject*> moved_;             // scratch
    // This frame's non-empty batches (main pass, shadow pass).
    std::vector<Batch*> drawn_, shadowDrawn_;
    std::vector<Batch*> order_;
    std::array<glm::vec4, 6> planes_{}; // the view frustum, inwards

    unsigned dynamicVao_ = 0, dynamicVbo_ = 0;
    size_t dynamicCapacity_ = 0;
    unsigned emptyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowTexSize_ = 0;
};

} // namespace bramble
