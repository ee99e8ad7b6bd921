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
// per mesh and material),
// then lines and particles, then transparent batches. Needs a current context for its whole life.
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
    struct Batch {
        MeshRef mesh;
        MaterialRef material; // null for the shadow batches (by mesh only)
        bool receiveShadows = true;
        uint32_t count = 0;               // this frame's copies, the first `count` of models
        std::vector<const void*> members; // who each copy is, to tell what changed
        std::vector<glm::mat4> models;    // what the instance buffer holds
        size_t dirtyFrom = SIZE_MAX, dirtyTo = 0;
        unsigned vbo = 0;
        size_t capacity = 0; // copies the buffer holds
        int idleFrames = 0;
    };
    struct BatchKey {
        const void* mesh;
        const void* material;
        bool receives;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const;
    };
    struct Frame; // per-frame uniforms

    void collect(const glm::mat4& viewProj);
    Batch* batchFor(const MeshRef& mesh, const MaterialRef& mat, bool receives, bool shadow);
    void append(Batch& b, std::vector<Batch*>& used, const void* member, bool moved, const glm::mat4& model);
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
