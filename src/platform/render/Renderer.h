#pragma once
#include "platform/render/GpuCache.h"
#include "platform/render/Material.h"
#include "platform/render/RenderStats.h"

#include <glm/glm.hpp>

#include <array>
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
    struct Batch {
        MeshRef mesh;
        Material* material = nullptr;
        bool receiveShadows = true;
        uint32_t count = 0;
        size_t first = 0; // into instances_
    };
    struct Item {
        uint32_t batch;
        glm::mat4 model;
    };
    struct Frame; // per-frame uniforms

    void collect(const glm::mat4& viewProj);
    void addCopy(const MeshRef& mesh, Material* mat, bool casts, bool receives, const glm::mat4& model);
    void renderShadows(Frame& f);
    void drawSky(Frame& f);
    void drawBatches(Frame& f, bool transparent);
    void drawDynamic(Frame& f, const Camera& cam);
    void setFrameUniforms(ShaderProgram& p, const Frame& f);
    void applyMaterial(ShaderProgram& p, const Material& m);
    void bindInstances(size_t first);
    void uploadInstances();

    World& world_;
    GpuCache gpu_;
    RenderStats stats_;
    uint64_t frame_ = 0;
    Material defaultMaterial_{"Lit", "Default"};

    // Rebuilt every frame: batches by (mesh, material, receives shadows), then their copies laid
    // out batch after batch in instances_ (main pass first, shadow casters after).
    std::vector<Batch> batches_, shadowBatches_;
    std::vector<Item> items_, shadowItems_;
    std::unordered_map<const void*, std::unordered_map<const void*, uint32_t>> batchIndex_[2];
    std::unordered_map<const void*, uint32_t> shadowIndex_;
    std::vector<glm::mat4> instances_;
    std::vector<uint32_t> order_;
    std::array<glm::vec4, 6> planes_{}; // the view frustum, inwards

    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned dynamicVao_ = 0, dynamicVbo_ = 0;
    size_t dynamicCapacity_ = 0;
    unsigned emptyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowTexSize_ = 0;
};

} // namespace bramble
