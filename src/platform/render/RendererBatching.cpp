// Which copy is in which batch: the changes a frame is told of (renderers, moved objects, written
// materials, rebuilt meshes) and the batches' bookkeeping.
#include "platform/render/Renderer.h"

#include "platform/core/World.h"
#include "platform/render/InstancedMesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <typeinfo>

namespace bramble {

namespace {
// A copy's bounding sphere in the world: centre, radius.
glm::vec4 worldSphere(const Mesh& mesh, const glm::mat4& model) {
    glm::vec3 c = glm::vec3(model * glm::vec4(mesh.boundsCentre(), 1));
    float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                      glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                      glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    return {c, mesh.boundsRadius() * scale};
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
} // namespace

size_t Renderer::BatchKeyHash::operator()(const BatchKey& k) const {
    size_t h = std::hash<const void*>()(k.mesh);
    h ^= std::hash<uint64_t>()(k.look) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h ^ size_t(k.receives);
}

void Renderer::collect(const glm::mat4& viewProj) {
    frameLooks_.clear();
    drawn_.clear();
    shadowDrawn_.clear();
    setFrustum(viewProj);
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

} // namespace bramble
