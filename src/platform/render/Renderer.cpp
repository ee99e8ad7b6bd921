#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
#include "platform/render/InstancedMesh.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"

#include "platform/render/Gl.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <ctime>

namespace bramble {

namespace {
constexpr int kShadowUnit = 7;

struct ColorVertex {
    glm::vec3 position;
    glm::vec4 color;
};

// The six planes of a view-projection, pointing inwards (xyz normal, w distance).
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                  t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& q : p)
        q /= glm::length(glm::vec3(q));
    return p;
}

glm::vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

// A copy's bounding sphere in the world: centre, radius.
glm::vec4 worldSphere(const Mesh& mesh, const glm::mat4& model) {
    glm::vec3 c = glm::vec3(model * glm::vec4(mesh.boundsCentre(), 1));
    float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                      glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                      glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    return {c, mesh.boundsRadius() * scale};
}

// Drops of batches change it; every renderer starts apart from all others, so that a renderer's
// remembered batch never points into another renderer's.
uint64_t nextEpoch() {
    static uint64_t epoch = 0;
    return ++epoch;
}

constexpr int kBatchIdleFrames = 600;

// How far ahead the gathering loop fetches renderers, and their objects (read through the
// renderer, so nearer: the renderer must have arrived).
constexpr size_t kAheadRenderers = 12, kAheadObjects = 6;

void prefetch(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(c + at);
}
// Look descriptions kept before the table starts afresh (tweened offsets make a new one a frame).
constexpr size_t kMaxLooks = 4096;

// A material's colour as the shaders read it: set colours and vectors, else the default.
glm::vec4 colorProperty(const Material& m, std::string_view name, glm::vec4 fallback) {
    auto it = m.properties().find(name);
    if (it == m.properties().end()) return fallback;
    auto kind = it->second.kind;
    return kind == Material::Kind::Color || kind == Material::Kind::Vector ? it->second.value : fallback;
}

// This thread's CPU time: on a busy machine wall time also counts the turns of other programs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}
} // namespace

size_t Renderer::BatchKeyHash::operator()(const BatchKey& k) const {
    size_t h = std::hash<const void*>()(k.mesh);
    h ^= std::hash<uint64_t>()(k.look) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h ^ size_t(k.receives);
}

struct Renderer::Frame {
    glm::ivec2 size;
    glm::mat4 view, proj, viewProj;
    glm::vec3 cameraPos;
    glm::vec3 lightDir{0.35f, -0.8f, 0.45f};
    glm::vec3 lightColor{0.8f, 0.75f, 0.65f};
    float shadowStrength = 0.55f;
    bool shadows = true;
    float shadowDistance = 30;
    glm::mat4 lightViewProj{1};
    float shadowTexel = 0; // world units per shadow texel
    glm::vec3 skyTop, skyHorizon, ambientSky, ambientGround;
    glm::vec3 fog; // start, end, density
};

Renderer::Renderer(World& world, const std::string& assetDir)
    : world_(world), gpu_(assetDir), epoch_(nextEpoch()) {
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

Renderer::~Renderer() {
    for (auto& [key, b] : batches_)
        glDeleteBuffers(1, &b->vbo);
    glDeleteBuffers(1, &dynamicVbo_);
    glDeleteVertexArrays(1, &dynamicVao_);
    glDeleteVertexArrays(1, &emptyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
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
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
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
        collect(f.viewProj);
        uploadInstances();
        stats_.prepareMs = threadCpuMs() - t0;
        renderShadows(f);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.x, size.y);
        drawSky(f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW); // left-handed frame: see Mesh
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

void Renderer::collect(const glm::mat4& viewProj) {
    // Batches left empty last frame forget their copies (a renderer coming back is written anew)
    // and go after a while, taking their material and mesh with them.
    bool dropped = false;
    for (auto it = batches_.begin(); it != batches_.end();) {
        Batch& b = *it->second;
        if (b.count > 0) {
            b.idleFrames = 0;
            b.count = 0;
        } else {
            b.members.clear();
            b.instances.clear();
            if (++b.idleFrames >= kBatchIdleFrames) {
                glDeleteBuffers(1, &b.vbo);
                it = batches_.erase(it);
                dropped = true;
                continue;
            }
        }
        ++it;
    }
    if (dropped) epoch_ = nextEpoch();
    frameLooks_.clear();
    drawn_.clear();
    shadowDrawn_.clear();
    planes_ = frustumPlanes(viewProj);
    auto* rw = world_.system<RenderWorld>();
    // Renderers and their objects lie all over the heap and most are only looked at: fetching
    // them a few renderers ahead hides the memory's latency, which is most of this loop's time.
    const auto& renderers = rw->meshRenderers();
    for (size_t i = 0, n = renderers.size(); i < n; ++i) {
        if (i + kAheadRenderers < n) prefetch(renderers[i + kAheadRenderers], sizeof(MeshRenderer));
        if (i + kAheadObjects < n) prefetch(&renderers[i + kAheadObjects]->object(), sizeof(SceneObject));
        MeshRenderer* r = renderers[i];
        if (!r->visible) continue;
        const MeshRef& mesh = r->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const MaterialRef& mat = r->sharedMaterial() ? r->sharedMaterial() : defaultMaterial_;
        MeshRenderer::Drawn& d = r->drawn_;
        // Colours go with each copy: a write to the material (its version) rewrites the copy, and
        // regroups it in case more than a colour changed.
        int flags = int(mat->transparent) | int(mat->twoSided) << 1;
        bool recolor =
            d.material != mat.get() || d.materialVersion != mat->version() || d.materialFlags != flags;
        bool regroup =
            d.epoch != epoch_ || d.mesh != mesh.get() || recolor || d.receives != r->receiveShadows;
        bool reshape = regroup || d.meshVersion != mesh->version;
        if (regroup) {
            d.epoch = epoch_;
            d.mesh = mesh.get();
            d.material = mat.get();
            d.materialVersion = mat->version();
            d.materialFlags = flags;
            d.color = colorProperty(*mat, "_Color", glm::vec4(1));
            d.emission = colorProperty(*mat, "_EmissionColor", glm::vec4(0));
            d.receives = r->receiveShadows;
            d.batch = batchFor(mesh, mat, lookOf(*mat), r->receiveShadows, false);
            d.shadowBatch = batchFor(mesh, nullptr, 0, false, true);
        }
        // The matrix is read only when the object's placement may have changed: most don't move.
        uint64_t version = r->object().transformVersion();
        bool moved = reshape || version != d.transformVersion;
        if (moved) {
            const glm::mat4& model = r->object().localToWorld();
            moved = reshape || model != d.model;
            d.transformVersion = version;
            d.model = model;
            d.meshVersion = mesh->version;
            d.sphere = worldSphere(*mesh, model);
        }
        Instance copy{d.model, d.color, d.emission};
        if (r->castShadows && !mat->transparent)
            append(*static_cast<Batch*>(d.shadowBatch), shadowDrawn_, r, moved, copy);
        // Off-screen copies are skipped in the main pass (they may still cast shadows into view).
        if (inView(d.sphere)) {
            auto& b = *static_cast<Batch*>(d.batch);
            if (b.count == 0 && b.material != mat) b.material = mat;
            append(b, drawn_, r, moved, copy);
        }
    }
    // Placements are plain matrices with nobody to tell of a change: written every frame.
    for (InstancedMesh* im : rw->instancedMeshes()) {
        if (!im->visible) continue;
        const MeshRef& mesh = im->mesh();
        if (!mesh || mesh->indices.empty()) continue;
        const MaterialRef& mat = im->material ? im->material : defaultMaterial_;
        Batch* main = batchFor(mesh, mat, lookOf(*mat), im->receiveShadows, false);
        Batch* shadow =
            im->castShadows && !mat->transparent ? batchFor(mesh, nullptr, 0, false, true) : nullptr;
        glm::mat4 frame = im->object().localToWorld();
        Instance copy{glm::mat4(1), colorProperty(*mat, "_Color", glm::vec4(1)),
                      colorProperty(*mat, "_EmissionColor", glm::vec4(0))};
        for (const glm::mat4& p : im->placements) {
            copy.model = frame * p;
            if (shadow) append(*shadow, shadowDrawn_, nullptr, true, copy);
            if (inView(worldSphere(*mesh, copy.model))) {
                if (main->count == 0 && main->material != mat) main->material = mat;
                append(*main, drawn_, nullptr, true, copy);
            }
        }
    }
}

uint64_t Renderer::lookOf(const Material& m) {
    auto known = frameLooks_.find(&m);
    if (known != frameLooks_.end() && known->second.first == m.version()) return known->second.second;
    auto perCopy = colorsPerCopy_.find(m.shader);
    if (perCopy == colorsPerCopy_.end()) {
        ShaderProgram* p = gpu_.program(m.shader);
        if (!p) p = gpu_.program("Lit"); // what drawBatches falls back to
        bool takes = p && glGetAttribLocation(p->id(), "aColor") >= 0 &&
                     glGetAttribLocation(p->id(), "aEmission") >= 0;
        perCopy = colorsPerCopy_.emplace(m.shader, takes).first;
    }
    bool withColors = m.transparent || !perCopy->second;
    std::string& t = lookText_;
    t.clear();
    t += m.shader;
    t += '\0';
    t += char('0' + int(m.transparent) + 2 * int(m.twoSided));
    for (const auto& [name, prop] : m.properties()) {
        if (!withColors && (name == "_Color" || name == "_EmissionColor")) continue;
        t += name;
        t += char('0' + int(prop.kind));
        t.append(reinterpret_cast<const char*>(&prop.value), sizeof prop.value);
        const void* tex = prop.texture.get();
        t.append(reinterpret_cast<const char*>(&tex), sizeof tex);
    }
    if (looks_.size() >= kMaxLooks) {
        // Starting afresh gives a known look a new number: every renderer regroups.
        looks_.clear();
        epoch_ = nextEpoch();
    }
    auto [it, added] = looks_.try_emplace(t, nextLook_);
    if (added) ++nextLook_;
    frameLooks_[&m] = {m.version(), it->second};
    return it->second;
}

Renderer::Batch* Renderer::batchFor(const MeshRef& mesh, const MaterialRef& mat, uint64_t look, bool receives,
                                    bool shadow) {
    auto& b = batches_[{mesh.get(), shadow ? 0 : look, receives && !shadow}];
    if (!b) {
        b = std::make_unique<Batch>();
        b->mesh = mesh;
        b->material = mat;
        b->receiveShadows = receives && !shadow;
        glGenBuffers(1, &b->vbo);
    }
    return b.get();
}

bool Renderer::inView(const glm::vec4& sphere) const {
    for (auto& p : planes_)
        if (glm::dot(glm::vec3(p), glm::vec3(sphere)) + p.w < -sphere.w) return false;
    return true;
}

void Renderer::append(Batch& b, std::vector<Batch*>& used, const void* member, bool moved,
                      const Instance& copy) {
    if (b.count == 0) used.push_back(&b);
    size_t k = b.count++;
    if (k < b.members.size()) {
        if (b.members[k] == member && !moved) return;
        b.members[k] = member;
        b.instances[k] = copy;
    } else {
        b.members.push_back(member);
        b.instances.push_back(copy);
    }
    b.dirtyFrom = std::min(b.dirtyFrom, k);
    b.dirtyTo = std::max(b.dirtyTo, k + 1);
}

void Renderer::uploadInstances() {
    for (auto* list : {&drawn_, &shadowDrawn_})
        for (Batch* b : *list) {
            // What lay past this frame's copies is stale: a renderer coming back there is written anew.
            b->members.resize(b->count);
            b->instances.resize(b->count);
            glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
            if (b->count > b->capacity) {
                b->capacity = std::max<size_t>(b->count, b->capacity * 2);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b->capacity * sizeof(Instance)), nullptr,
                             GL_DYNAMIC_DRAW);
                b->dirtyFrom = 0;
                b->dirtyTo = b->count;
            }
            if (b->dirtyFrom < b->dirtyTo) {
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(b->dirtyFrom * sizeof(Instance)),
                                GLsizeiptr((b->dirtyTo - b->dirtyFrom) * sizeof(Instance)),
                                b->instances.data() + b->dirtyFrom);
                stats_.uploadedInstances += int(b->dirtyTo - b->dirtyFrom);
            }
            b->dirtyFrom = SIZE_MAX;
            b->dirtyTo = 0;
        }
}

void Renderer::bindInstances(const Batch& b) {
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    for (int i = 0; i < 6; ++i) // the model's columns, the colour, the emission
        glVertexAttribPointer(GLuint(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(size_t(i) * sizeof(glm::vec4)));
}

void Renderer::renderShadows(Frame& f) {
    if (!f.shadows || shadowDrawn_.empty()) {
        f.shadows = false;
        return;
    }
    ShaderProgram* p = gpu_.program("Shadow");
    if (!p) {
        f.shadows = false;
        return;
    }
    int size = std::clamp(shadowMapSize, 256, 4096);
    if (!shadowFbo_ || shadowTexSize_ != size) {
        if (!shadowTex_) glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::error("renderer: the shadow map framebuffer is incomplete; shadows are off");
            shadowMapSize = 0;
        }
        shadowTexSize_ = size;
    }

    // Fit a light-space box around the part of the view that gets shadows: the bounding sphere of
    // the frustum slice up to shadowDistance, snapped to whole texels so that edges don't crawl.
    glm::mat4 invView = glm::inverse(f.view);
    float tanY = 1.0f / f.proj[1][1], tanX = 1.0f / f.proj[0][0];
    glm::vec3 corners[8];
    int k = 0;
    for (float d : {0.1f, f.shadowDistance})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[k++] = glm::vec3(invView * glm::vec4(sx * tanX * d, sy * tanY * d, d, 1));
    glm::vec3 centre(0);
    for (auto& c : corners)
        centre += c / 8.0f;
    float radius = 0;
    for (auto& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    glm::vec3 up = std::fabs(f.lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(glm::vec3(0), f.lightDir, up);
    float texel = 2 * radius / float(size);
    glm::vec3 lc = glm::vec3(lightView * glm::vec4(centre, 1));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    float back = 60; // casters behind the view towards the sun
    glm::mat4 lightProj = glm::orthoLH_NO(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                          lc.z - radius - back, lc.z + radius);
    f.lightViewProj = lightProj * lightView;
    f.shadowTexel = texel;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE); // leaves and petals are open surfaces
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    p->use();
    glUniformMatrix4fv(p->uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    for (Batch* b : shadowDrawn_) {
        const auto& g = gpu_.mesh(b->mesh);
        glBindVertexArray(g.vao);
        bindInstances(*b);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b->count));
        stats_.drawCalls++;
        stats_.shadowDrawCalls++;
        stats_.triangles += int64_t(g.indexCount / 3) * b->count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::setFrameUniforms(ShaderProgram& p, const Frame& f) {
    if (p.frameStamp == frame_) return;
    p.frameStamp = frame_;
    glUniformMatrix4fv(p.uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniform3fv(p.uniform("uCameraPos"), 1, glm::value_ptr(f.cameraPos));
    glUniform3fv(p.uniform("uLightDir"), 1, glm::value_ptr(f.lightDir));
    glUniform3fv(p.uniform("uLightColor"), 1, glm::value_ptr(f.lightColor));
    glUniform3fv(p.uniform("uAmbientSky"), 1, glm::value_ptr(f.ambientSky));
    glUniform3fv(p.uniform("uAmbientGround"), 1, glm::value_ptr(f.ambientGround));
    glUniform1f(p.uniform("uShadowStrength"), f.shadows ? f.shadowStrength : 0.0f);
    glUniformMatrix4fv(p.uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    glUniform1i(p.uniform("uShadowMap"), kShadowUnit);
    float t = 1.0f / float(std::max(shadowTexSize_, 1));
    glUniform2f(p.uniform("uShadowTexel"), t, t);
    glUniform1f(p.uniform("uShadowNormalBias"), f.shadowTexel * 1.5f);
    glUniform3fv(p.uniform("uFogColor"), 1, glm::value_ptr(f.skyHorizon));
    glUniform3fv(p.uniform("uFog"), 1, glm::value_ptr(f.fog));
}

void Renderer::applyMaterial(ShaderProgram& p, const Material& m) {
    // Every batch starts from the shaders' defaults, then takes the material's properties.
    glUniform4f(p.uniform("_Color"), 1, 1, 1, 1);
    glUniform4f(p.uniform("_EmissionColor"), 0, 0, 0, 0);
    glUniform4f(p.uniform("_Offset"), 0, 0, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu_.texture(nullptr));
    glUniform1i(p.uniform("_MainTex"), 0);
    int unit = 1;
    for (auto& [name, prop] : m.properties()) {
        int loc = p.uniform(name);
        if (loc < 0) continue;
        switch (prop.kind) {
        case Material::Kind::Color:
        case Material::Kind::Vector:
            glUniform4fv(loc, 1, glm::value_ptr(prop.value));
            break;
        case Material::Kind::Float:
            glUniform1f(loc, prop.value.x);
            break;
        case Material::Kind::Texture: {
            int u = name == "_MainTex" ? 0 : unit++;
            if (u >= kShadowUnit) break;
            glActiveTexture(GLenum(GL_TEXTURE0 + u));
            glBindTexture(GL_TEXTURE_2D, gpu_.texture(prop.texture));
            glUniform1i(loc, u);
            break;
        }
        }
    }
}

void Renderer::drawSky(Frame& f) {
    ShaderProgram* p = gpu_.program("Sky");
    if (!p) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    p->use();
    glm::mat4 inv = glm::inverse(f.viewProj);
    glUniformMatrix4fv(p->uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(p->uniform("uCameraPos"), 1, glm::value_ptr(f.cameraPos));
    glUniform3fv(p->uniform("uSkyTop"), 1, glm::value_ptr(f.skyTop));
    glUniform3fv(p->uniform("uSkyHorizon"), 1, glm::value_ptr(f.skyHorizon));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.drawCalls++;
    stats_.triangles += 1;
    glDepthMask(GL_TRUE);
}

void Renderer::drawBatches(Frame& f, bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GLenum(GL_TEXTURE0 + kShadowUnit));
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Blended batches go far to near (by their first copy), so that nearer glass covers farther.
    order_.clear();
    for (Batch* b : drawn_)
        if (b->material->transparent == transparent) order_.push_back(b);
    if (transparent) {
        auto dist = [&](const Batch* b) {
            return glm::length(glm::vec3(b->instances[0].model[3]) - f.cameraPos);
        };
        std::stable_sort(order_.begin(), order_.end(),
                         [&](const Batch* a, const Batch* b) { return dist(a) > dist(b); });
    }
    for (Batch* batch : order_) {
        Batch& b = *batch;
        ShaderProgram* p = gpu_.program(b.material->shader);
        if (!p) p = gpu_.program("Lit");
        if (!p) continue;
        p->use();
        setFrameUniforms(*p, f);
        applyMaterial(*p, *b.material);
        glUniform1f(p->uniform("uReceiveShadows"), b.receiveShadows && f.shadows ? 1.0f : 0.0f);
        if (b.material->twoSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        const auto& g = gpu_.mesh(b.mesh);
        glBindVertexArray(g.vao);
        bindInstances(b);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
        stats_.drawCalls++;
        stats_.meshDrawCalls++;
        stats_.instances += int(b.count);
        stats_.triangles += int64_t(g.indexCount / 3) * b.count;
    }
    glDepthMask(GL_TRUE);
}

void Renderer::drawDynamic(Frame& f, const Camera& cam) {
    auto* rw = world_.system<RenderWorld>();
    std::vector<ColorVertex> verts;
    glm::vec3 camPos = f.cameraPos;
    std::vector<LineRenderer::Vertex> ribbon;
    for (LineRenderer* l : rw->lines())
        l->appendRibbon(camPos, ribbon);
    verts.reserve(ribbon.size());
    for (const auto& v : ribbon)
        verts.push_back({v.position, v.color});
    glm::vec3 right = glm::vec3(glm::inverse(f.view)[0]), up = glm::vec3(glm::inverse(f.view)[1]);
    for (ParticleSystem* ps : rw->particleSystems())
        for (auto& p : ps->particles()) {
            float h = ps->sizeOf(p) * 0.5f;
            if (h <= 0) continue;
            glm::vec4 col = ps->colorOf(p).vec();
            // A diamond reads as a low-poly spark and costs two triangles.
            glm::vec3 a = p.position - up * h, b = p.position + right * h, c = p.position + up * h,
                      d = p.position - right * h;
            verts.insert(verts.end(), {{a, col}, {b, col}, {c, col}, {a, col}, {c, col}, {d, col}});
        }
    (void)cam;
    if (verts.empty()) return;
    ShaderProgram* p = gpu_.program("Color");
    if (!p) return;
    p->use();
    setFrameUniforms(*p, f);
    glUniform4f(p->uniform("_Color"), 1, 1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    size_t bytes = verts.size() * sizeof(ColorVertex);
    if (bytes > dynamicCapacity_) dynamicCapacity_ = std::max(bytes, dynamicCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynamicCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    stats_.drawCalls++;
    stats_.triangles += int64_t(verts.size() / 3);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace bramble
