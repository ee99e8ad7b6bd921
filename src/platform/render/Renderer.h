#pragma once
#include "platform/render/GpuCache.h"
#include "platform/render/Material.h"
#include "platform/render/RenderStats.h"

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
class RenderWorld;
struct PlatformOptions;

// Draws a world's scene with OpenGL 3.3 core, seen from the main camera: sky gradient, sun shadow
// map, then every visible mesh renderer and instanced-mesh copy in instanced batches (one draw call
// per mesh and look: materials alike but for their colour and emission draw together, those going
// with each copy), then lines and particles, then transparent batches. Needs a current context for
// its whole life.
class Renderer {
  public:
    Renderer(World& world, const std::string& assetDir);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(glm::ivec2 drawableSize);
    const RenderStats& stats() const { return stats_; }
    GpuCache& gpu() { return gpu_; }

    int shadowMapSize = 2048;

  private:
    // A batch keeps its copies from frame to frame, in its own instance buffer: a copy is written
    // (and uploaded) only when another renderer took its place or its renderer moved, so a still
    // scene uploads nothing. Batches that stay empty for a while are dropped.
    // What the instance buffer holds for a copy.
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;    // the material's _Color
        glm::vec4 emission; // and _EmissionColor
    };
    struct Batch {
        MeshRef mesh;
        // The material of this frame's first copy (null for the shadow batches, by mesh only): all
        // copies' materials have its look, so its uniforms serve them all.
        MaterialRef material;
        bool receiveShadows = true;
        uint32_t count = 0;               // this frame's copies, the first `count` of instances
        std::vector<const void*> members; // who each copy is, to tell what changed
        std::vector<Instance> instances;  // what the instance buffer holds
        size_t dirtyFrom = SIZE_MAX, dirtyTo = 0;
        unsigned vbo = 0;
        size_t capacity = 0; // copies the buffer holds
        int idleFrames = 0;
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
    struct Frame; // per-frame uniforms

    void collect(const glm::mat4& viewProj);
    // A number for what a material draws like apart from its colour and emission (those too for
    // transparent materials, whose batches are sorted as wholes, and for shaders that don't take
    // them per copy): equal numbers batch together.
    uint64_t lookOf(const Material& m);
    Batch* batchFor(const MeshRef& mesh, const MaterialRef& mat, uint64_t look, bool receives, bool shadow);
    void append(Batch& b, std::vector<Batch*>& used, const void* member, bool moved, const Instance& copy);
    bool inView(const glm::vec4& sphere) const;
    void renderShadows(Frame& f);
    void drawSky(Frame& f);
    void drawBatches(Frame& f, bool transparent);
    void drawDynamic(Frame& f, const Camera& cam);
    void setFrameUniforms(ShaderProgram& p, const Frame& f);
    void applyMaterial(ShaderProgram& p, const Material& m);
    void bindInstances(const Batch& b);
    void uploadInstances();

    World& world_;
    GpuCache gpu_;
    RenderStats stats_;
    uint64_t frame_ = 0;
    MaterialRef defaultMaterial_ = std::make_shared<Material>("Lit", "Default");

    std::unordered_map<BatchKey, std::unique_ptr<Batch>, BatchKeyHash> batches_;
    std::unordered_map<std::string, uint64_t> looks_;     // look descriptions to their numbers
    uint64_t nextLook_ = 1;                               // never reused, so old batches never alias
    std::unordered_map<std::string, bool> colorsPerCopy_; // by shader name
    std::string lookText_;                                // scratch
    // This frame's looks by material (renderers sharing a tweened material ask once a frame).
    std::unordered_map<const Material*, std::pair<uint64_t, uint64_t>> frameLooks_; // version, look
    // Renderers remember their batches under this number; it changes when a batch is dropped.
    uint64_t epoch_ = 0;
    // This frame's non-empty batches in the order their first copy came (main pass, shadow pass).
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
