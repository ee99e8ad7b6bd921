// The renderer's life and its frame; what each step of the frame does is in RendererBatching.cpp
// (which copy goes in which batch), RendererCulling.cpp, RendererUpload.cpp and RendererDraw.cpp.
#include "platform/render/Renderer.h"

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/RendererFrame.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <ctime>

namespace bramble {

namespace {
glm::vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

// Every renderer starts apart from all others, so that a mesh renderer's remembered batch never
// points into another renderer's.
uint64_t nextEpoch() {
    static uint64_t epoch = 0;
    // Starts at 1, because 0 marks a renderer that was never drawn.
    return ++epoch;
}

// This thread's CPU time: on a busy machine wall time also counts the turns of other programs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
} // namespace

Renderer::Renderer(World& world, const std::string& assetDir, GpuResources* resources)
    : world_(world), resources_(resources), gpu_(assetDir), renderWorld_(world.system<RenderWorld>()),
      epoch_(nextEpoch()) {
    if (renderWorld_) renderWorld_->setKeeper(this);
    if (resources_) resources_->join(*this);
    makeFixedObjects();
}

Renderer::~Renderer() {
    if (renderWorld_) renderWorld_->setKeeper(nullptr);
    if (resources_) resources_->leave(*this);
    for (auto& [key, b] : batches_)
        glDeleteBuffers(1, &b->vbo);
    glDeleteBuffers(1, &dynamicVbo_);
    glDeleteVertexArrays(1, &dynamicVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
}

void Renderer::makeFixedObjects() {
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          (void*)offsetof(ColorVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), (void*)offsetof(ColorVertex, color));
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);
}

void Renderer::dropGpu() {
    gpu_.drop();
    // The copies stay in their batches; each batch's buffer is made and filled again.
    for (auto& [key, b] : batches_) {
        b->vbo = 0;
        b->capacity = 0;
    }
    dynamicVao_ = dynamicVbo_ = emptyVao_ = 0;
    dynamicCapacity_ = 0;
    shadowFbo_ = shadowTex_ = 0;
    shadowTexSize_ = 0;
}

void Renderer::rebuildGpu() {
    makeFixedObjects();
    for (auto& [key, b] : batches_)
        glGenBuffers(1, &b->vbo);
}

size_t Renderer::cpuBytesKept() const {
    size_t bytes = gpu_.cpuBytesKept();
    for (const auto& [key, b] : batches_)
        bytes += b->instances.size() * sizeof(Instance);
    return bytes;
}

void Renderer::render(glm::ivec2 size) {
    double start = threadCpuMs();
    stats_ = {};
    ++frame_;
    if (frame_ % 600 == 0) gpu_.prune();
    auto* rw = world_.system<RenderWorld>();
    Camera* cam = rw ? rw->mainCamera() : nullptr;

    Frame f;
    f.size = size;
    // Stands in for a missing environment; it has to live as long as env, which may refer to it.
    Environment defaults;
    const Environment& env = rw && rw->environment() ? *rw->environment() : defaults;
    f.skyTop = rgb(env.skyTop);
    f.skyHorizon = rgb(env.skyHorizon);
    f.ambientSky = rgb(env.ambientSky);
    f.ambientGround = rgb(env.ambientGround);
    f.fog = {env.fogStart, std::max(env.fogEnd, env.fogStart + 0.01f), env.fogDensity};

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glClearColor(f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b, 1);
    // glClear respects the depth mask, so writing must be on or the old depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Without a camera or an area to draw on, the frame stays a plain horizon colour; a height of
    // 0 would also break the aspect ratio.
    if (cam && size.x > 0 && size.y > 0) {
        float aspect = float(size.x) / float(size.y);
        f.view = cam->viewMatrix();
        f.proj = cam->projectionMatrix(aspect);
        f.viewProj = f.proj * f.view;
        f.cameraPos = cam->object().position();
        if (DirectionalLight* sun = rw->light()) {
            f.lightDir = glm::normalize(sun->direction());
            f.lightColor = rgb(sun->color) * sun->intensity;
            f.shadows = sun->shadows;
            f.shadowStrength = sun->shadowStrength;
            f.shadowDistance = std::max(1.0f, sun->shadowDistance);
        } else
            f.lightDir = glm::normalize(f.lightDir);

        double t0 = threadCpuMs();
        // collect fills the batches and uploadInstances sends them; both must be done before the
        // first instanced draw, which reads those buffers.
        collect(f.viewProj);
        uploadInstances();
        stats_.prepareMs = threadCpuMs() - t0;
        renderShadows(f);
        // renderShadows may have left its own framebuffer and viewport in place.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        drawSky(f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW); // left-handed frame: see Mesh
        // Opaque meshes go first, to fill the depth buffer that the blended passes test against
        // but don't write.
        drawBatches(f, false);
        drawDynamic(f, *cam);
        drawBatches(f, true);
    }
    // Leave a plain state for whoever draws next (the interface).
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
    stats_.renderMs = threadCpuMs() - start;
}

} // namespace bramble
