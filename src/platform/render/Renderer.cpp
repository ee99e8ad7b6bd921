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
#include <typeinfo>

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

// Every renderer starts apart from all others, so that a mesh renderer's remembered batch never
// points into another renderer's.
uint64_t nextEpoch() {
    static uint64_t epoch = 0;
    return ++epoch;
}

constexpr int kBatchIdleFrames = 600;

// How far ahead the loops over changed renderers and moved objects fetch them.
constexpr size_t kAhead = 16;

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

// Plain fields that change how a material draws but not its version.
int drawFlags(const Material& m) {
    return int(m.transparent) | int(m.twoSided) << 1;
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
    frameLooks_.clear();
    drawn_.clear();
    shadowDrawn_.clear();
    planes_ = frustumPlanes(viewProj);
    RenderWorld* rw = renderWorld_;
    if (!rw) return;

    // What changed since the last frame: renderers told of, moved objects, written materials,
    // rebuilt meshes. Everything else keeps its copies as they are.
    queued_.clear();
    if (relook_) {
        relook_ = false;
        for (auto& [key, u] : uses_)
            u.version = ~u.material->version(); // looked at again below
        for (MeshRenderer* r : rw->meshRenderers())
            queue(*r, true);
    }
    rw->takeChanged(changed_);
    for (MeshRenderer* r : changed_)
        queue(*r, true);
    // Moved objects lie all over the heap: fetching a few ahead hides the memory's latency.
    world_.takeMovedObjects(moved_);
    for (size_t i = 0, n = moved_.size(); i < n; ++i) {
        if (i + kAhead < n) prefetch(moved_[i + kAhead], sizeof(SceneObject));
        if (i + kAhead / 2 < n) prefetch(moved_[i + kAhead / 2]->components().data(), 4 * sizeof(void*));
        for (const auto& owned : moved_[i]->components()) {
            Component* c = owned.get();
            if (typeid(*c) == typeid(MeshRenderer)) { // final: cheaper than a cast
                auto* r = static_cast<MeshRenderer*>(c);
                if (r->renderIndex_ >= 0) queue(*r, false);
            }
        }
    }
    for (auto& [key, u] : uses_) {
        if (u.version == u.material->version() && u.flags == drawFlags(*u.material)) continue;
        refresh(u);
        for (MeshRenderer* r : u.users)
            queue(*r, true);
    }
    for (Batch* b : batchOrder_)
        if (!b->shadow && b->meshVersion != b->mesh->version) {
            b->meshVersion = b->mesh->version;
            for (MeshRenderer* r : b->members)
                queue(*r, true);
        }
    for (size_t i = 0, n = queued_.size(); i < n; ++i) {
        if (i + kAhead < n) prefetch(queued_[i + kAhead], sizeof(MeshRenderer));
        if (i + kAhead / 2 < n) {
            MeshRenderer& next = *queued_[i + kAhead / 2];
            prefetch(&next.object(), sizeof(SceneObject));
            if (auto* b = static_cast<Batch*>(next.drawn_.batch)) {
                prefetch(&b->instances[next.drawn_.slot], sizeof(Instance));
                __builtin_prefetch(&b->spheres[next.drawn_.slot]);
            }
        }
        place(*queued_[i]);
    }

    // Placements are plain matrices with nobody to tell of a change: written every frame.
    for (Batch* b : batchOrder_)
        b->extra.clear();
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
            if (shadow) shadow->extra.push_back(copy);
            if (inView(worldSphere(*mesh, copy.model))) {
                if (main->extra.empty()) main->material = mat;
                main->extra.push_back(copy);
            }
        }
    }

    // Culling, and this frame's batches. Batches empty for a while go, taking their material and
    // mesh with them (nobody's copies are in them).
    for (size_t i = 0; i < batchOrder_.size();) {
        Batch& b = *batchOrder_[i];
        if (b.members.empty() && b.extra.empty()) {
            if (++b.idleFrames >= kBatchIdleFrames) {
                glDeleteBuffers(1, &b.vbo);
                batchOrder_.erase(batchOrder_.begin() + ptrdiff_t(i));
                batches_.erase({b.mesh.get(), b.look, b.receiveShadows});
                continue;
            }
        } else
            b.idleFrames = 0;
        cull(b);
        b.count = b.shown + uint32_t(b.extra.size());
        if (b.count > 0) {
            if (!b.shadow && b.shown > 0) {
                MeshRenderer& r = *b.members[0];
                b.material = r.sharedMaterial() ? r.sharedMaterial() : defaultMaterial_;
            }
            (b.shadow ? shadowDrawn_ : drawn_).push_back(&b);
        }
        ++i;
    }
}

void Renderer::queue(MeshRenderer& r, bool regroup) {
    MeshRenderer::Drawn& d = r.drawn_;
    d.regroup |= regroup;
    if (d.queuedFrame == frame_) return;
    d.queuedFrame = frame_;
    queued_.push_back(&r);
}

void Renderer::place(MeshRenderer& r) {
    MeshRenderer::Drawn& d = r.drawn_;
    bool regroup = d.regroup;
    d.regroup = false;
    if (!regroup && d.epoch == epoch_ && d.batch) {
        // Only its placement changed: the copies stay where they are.
        const glm::mat4& model = r.object().localToWorld();
        auto& b = *static_cast<Batch*>(d.batch);
        Instance& copy = b.instances[d.slot];
        if (copy.model == model) return;
        copy.model = model;
        b.spheres[d.slot] = worldSphere(*b.mesh, model);
        markDirty(b, d.slot, d.slot + 1);
        if (auto* s = static_cast<Batch*>(d.shadowBatch)) {
            s->instances[d.shadowSlot].model = model;
            s->spheres[d.shadowSlot] = b.spheres[d.slot];
            markDirty(*s, d.shadowSlot, d.shadowSlot + 1);
        }
        return;
    }
    if (d.epoch != epoch_) {
        d = {};
        d.epoch = epoch_;
        d.queuedFrame = frame_;
    }
    const MeshRef& mesh = r.mesh();
    if (!r.visible() || !mesh || mesh->indices.empty()) {
        release(r);
        return;
    }
    const MaterialRef& mat = r.sharedMaterial() ? r.sharedMaterial() : defaultMaterial_;
    MaterialUse& u = use(r, mat);
    Batch* main = batchFor(mesh, mat, u.look, r.receiveShadows(), false);
    Batch* shadow = r.castShadows() && !mat->transparent ? batchFor(mesh, nullptr, 0, false, true) : nullptr;
    // Watched from its first drawing on: its moves reach the renderer through the world's list.
    r.object().watchPlacement();
    const glm::mat4& model = r.object().localToWorld();
    Instance copy{model, u.color, u.emission};
    glm::vec4 sphere = worldSphere(*mesh, model);
    auto* at = static_cast<Batch*>(d.batch);
    keep(at, d.slot, main, r, copy, sphere);
    d.batch = at;
    at = static_cast<Batch*>(d.shadowBatch);
    keep(at, d.shadowSlot, shadow, r, copy, sphere);
    d.shadowBatch = at;
}

void Renderer::released(MeshRenderer& r) {
    if (r.drawn_.epoch == epoch_) release(r);
}

void Renderer::release(MeshRenderer& r) {
    MeshRenderer::Drawn& d = r.drawn_;
    if (d.batch) removeCopy(*static_cast<Batch*>(d.batch), d.slot);
    if (d.shadowBatch) removeCopy(*static_cast<Batch*>(d.shadowBatch), d.shadowSlot);
    unuse(r);
    uint64_t queued = d.queuedFrame;
    d = {};
    d.epoch = epoch_;
    d.queuedFrame = queued;
}

Renderer::MaterialUse& Renderer::use(MeshRenderer& r, const MaterialRef& mat) {
    MeshRenderer::Drawn& d = r.drawn_;
    if (d.material == mat.get()) return *static_cast<MaterialUse*>(d.use);
    unuse(r);
    auto [it, added] = uses_.try_emplace(mat.get());
    MaterialUse& u = it->second;
    if (added) {
        u.material = mat;
        refresh(u);
    }
    d.material = mat.get();
    d.use = &u; // the map's nodes stay put
    d.useSlot = uint32_t(u.users.size());
    u.users.push_back(&r);
    return u;
}

void Renderer::unuse(MeshRenderer& r) {
    MeshRenderer::Drawn& d = r.drawn_;
    if (!d.use) return;
    auto& u = *static_cast<MaterialUse*>(d.use);
    MeshRenderer* last = u.users.back();
    u.users[d.useSlot] = last;
    last->drawn_.useSlot = d.useSlot;
    u.users.pop_back();
    if (u.users.empty()) uses_.erase(static_cast<const Material*>(d.material));
    d.use = nullptr;
    d.material = nullptr;
}

void Renderer::refresh(MaterialUse& u) {
    const Material& m = *u.material;
    u.version = m.version();
    u.flags = drawFlags(m);
    u.look = lookOf(m);
    u.color = colorProperty(m, "_Color", glm::vec4(1));
    u.emission = colorProperty(m, "_EmissionColor", glm::vec4(0));
}

void Renderer::keep(Batch*& at, uint32_t& slot, Batch* to, MeshRenderer& r, const Instance& copy,
                    const glm::vec4& sphere) {
    if (at && at == to) {
        to->spheres[slot] = sphere;
        if (to->instances[slot] == copy) return;
        to->instances[slot] = copy;
        markDirty(*to, slot, slot + 1);
        return;
    }
    if (at) removeCopy(*at, slot);
    at = to;
    if (!to) return;
    // New copies go last: out of view until the culling pass says otherwise.
    slot = uint32_t(to->members.size());
    to->members.push_back(&r);
    to->instances.push_back(copy);
    to->spheres.push_back(sphere);
    markDirty(*to, slot, slot + 1);
}

void Renderer::removeCopy(Batch& b, uint32_t slot) {
    uint32_t last = uint32_t(b.members.size() - 1);
    if (slot != last) swapCopies(b, slot, last);
    b.members.pop_back();
    b.instances.pop_back();
    b.spheres.pop_back();
    b.shown = std::min(b.shown, uint32_t(b.members.size()));
}

void Renderer::swapCopies(Batch& b, uint32_t x, uint32_t y) {
    std::swap(b.members[x], b.members[y]);
    std::swap(b.instances[x], b.instances[y]);
    std::swap(b.spheres[x], b.spheres[y]);
    auto& dx = b.members[x]->drawn_;
    auto& dy = b.members[y]->drawn_;
    (b.shadow ? dx.shadowSlot : dx.slot) = x;
    (b.shadow ? dy.shadowSlot : dy.slot) = y;
    markDirty(b, x, x + 1);
    markDirty(b, y, y + 1);
}

void Renderer::cull(Batch& b) {
    uint32_t before = b.shown;
    uint32_t n = uint32_t(b.members.size());
    if (b.shadow) {
        b.shown = n; // shadows are cast into view from outside it too
    } else {
        // In-view copies first: only copies whose state flipped swap across the boundary.
        uint32_t i = 0, j = n;
        for (;;) {
            while (i < j && inView(b.spheres[i]))
                ++i;
            while (i < j && !inView(b.spheres[j - 1]))
                --j;
            if (i >= j) break;
            swapCopies(b, i, j - 1);
            ++i;
            --j;
        }
        b.shown = i;
    }
    // What the buffer held past the boundary (instanced copies) is stale for copies now within it.
    if (b.shown > before) markDirty(b, before, b.shown);
}

void Renderer::markDirty(Batch& b, size_t from, size_t to) {
    b.dirtyFrom = std::min(b.dirtyFrom, from);
    b.dirtyTo = std::max(b.dirtyTo, to);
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
        // Starting afresh gives a known look a new number: every renderer regroups next frame.
        looks_.clear();
        relook_ = true;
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
        b->meshVersion = mesh->version;
        b->material = mat;
        b->look = shadow ? 0 : look;
        b->receiveShadows = receives && !shadow;
        b->shadow = shadow;
        glGenBuffers(1, &b->vbo);
        batchOrder_.push_back(b.get());
    }
    return b.get();
}

bool Renderer::inView(const glm::vec4& sphere) const {
    for (auto& p : planes_)
        if (glm::dot(glm::vec3(p), glm::vec3(sphere)) + p.w < -sphere.w) return false;
    return true;
}

void Renderer::uploadInstances() {
    for (auto* list : {&drawn_, &shadowDrawn_})
        for (Batch* b : *list) {
            glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
            if (b->count > b->capacity) {
                b->capacity = std::max<size_t>(b->count, b->capacity * 2);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b->capacity * sizeof(Instance)), nullptr,
                             GL_DYNAMIC_DRAW);
                b->dirtyFrom = 0;
                b->dirtyTo = b->shown;
            }
            // Copies past the boundary are not on the GPU: they are written when they come in.
            size_t to = std::min<size_t>(b->dirtyTo, b->shown);
            if (b->dirtyFrom < to) {
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(b->dirtyFrom * sizeof(Instance)),
                                GLsizeiptr((to - b->dirtyFrom) * sizeof(Instance)),
                                b->instances.data() + b->dirtyFrom);
                stats_.uploadedInstances += int(to - b->dirtyFrom);
            }
            if (!b->extra.empty()) {
                glBufferSubData(GL_ARRAY_BUFFER, GLintptr(b->shown * sizeof(Instance)),
                                GLsizeiptr(b->extra.size() * sizeof(Instance)), b->extra.data());
                stats_.uploadedInstances += int(b->extra.size());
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
        auto dist = [&](const Batch* b) { return glm::length(glm::vec3(b->first().model[3]) - f.cameraPos); };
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
    auto* rw = renderWorld_;
    if (!rw) return;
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
