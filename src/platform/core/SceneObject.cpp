#include "platform/core/SceneObject.h"

#include "platform/core/World.h"

#include <algorithm>
#include <cassert>

namespace bramble {

SceneObject::SceneObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

SceneObject::~SceneObject() {
    if (movedSlot_ >= 0) world_->forgetMoved(*this);
}

void SceneObject::setLayer(int layer) {
    assert(layer >= 0 && layer < 32);
    // Where asserts are compiled out, a layer of 40 becomes 31.
    layer_ = std::clamp(layer, 0, 31);
}

// Before the object is live only the flag changes and no hooks run. A root counts as having an
// active parent.
void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (live_) refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyRequested_;
    if (now != activeInHierarchy_) {
        // Stored before the hooks run, so they see the new state and a nested refresh compares
        // against it.
        activeInHierarchy_ = now;
        // Walked by index because a hook may add components and reallocate the vector.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyRequested_) continue;
            if (now) {
                if (!c->created_) world_->componentCreated(*c);
                // The active state is tested again in case the creation call switched the object
                // off. enabledCalled_ pairs each onEnable with one onDisable, and is set first so
                // that a nested refresh does not repeat the hook.
                if (c->enabled_ && activeInHierarchy_ && !c->enabledCalled_) {
                    c->enabledCalled_ = true;
                    c->onEnable();
                    if (!c->started_) world_->queueStart(*c);
                }
            } else {
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->onDisable();
                }
                world_->routines().stopAll(*c); // a deactivated runner stops its routines
            }
        }
    }
    // Children follow in order; a hook above may have changed the tree, so walk a copy.
    auto kids = children_;
    for (auto* ch : kids)
        if (ch->parent_ == this && ch->live_) ch->refreshActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::markTransformDirty() {
    ++localVersion_;
    if (worldDirty_) {
        // Children may still be clean if they were read after us; walk them anyway.
    }
    worldDirty_ = true;
    stale_ = kAllStale;
    if (placementWatched_ && movedSlot_ < 0) world_->reportMoved(*this);
    for (auto* ch : children_)
        ch->markTransformDirty();
}

void SceneObject::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    markTransformDirty();
}
void SceneObject::setLocalRotation(const glm::quat& r) {
    localRotation_ = glm::normalize(r);
    markTransformDirty();
}
void SceneObject::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    markTransformDirty();
}

const glm::mat4& SceneObject::localToWorld() const {
    if (!worldDirty_) return worldMatrix_;
    // translate × rotate × scale and the parent's multiply, written out for affine matrices: the
    // terms left out are exact zeros, so every bit matches the full products (a signed zero aside),
    // and a run repeats whichever way its matrices were built.
    glm::mat3 r = glm::mat3_cast(localRotation_);
    glm::vec3 c0 = r[0] * localScale_.x, c1 = r[1] * localScale_.y, c2 = r[2] * localScale_.z;
    glm::vec3 t = localPosition_ + 0.0f; // the full product adds zeros to it: -0 comes out +0
    if (parent_) {
        const glm::mat4& p = parent_->localToWorld();
        glm::vec3 p0(p[0]), p1(p[1]), p2(p[2]), p3(p[3]);
        worldMatrix_[0] = glm::vec4(p0 * c0.x + p1 * c0.y + p2 * c0.z, 0);
        worldMatrix_[1] = glm::vec4(p0 * c1.x + p1 * c1.y + p2 * c1.z, 0);
        worldMatrix_[2] = glm::vec4(p0 * c2.x + p1 * c2.y + p2 * c2.z, 0);
        worldMatrix_[3] = glm::vec4(p0 * t.x + p1 * t.y + p2 * t.z + p3, 1);
    } else {
        worldMatrix_[0] = glm::vec4(c0, 0);
        worldMatrix_[1] = glm::vec4(c1, 0);
        worldMatrix_[2] = glm::vec4(c2, 0);
        worldMatrix_[3] = glm::vec4(t, 1);
    }
    worldDirty_ = false;
    return worldMatrix_;
}

glm::vec3 SceneObject::position() const {
    return glm::vec3(localToWorld()[3]);
}

// Kept until the object or a parent moves: physics and poses ask for them many times a step.
glm::quat SceneObject::rotation() const {
    if (stale_ & kRotationStale) {
        worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
        stale_ &= uint8_t(~kRotationStale);
    }
    return worldRotation_;
}

const glm::mat4& SceneObject::worldToLocal() const {
    if (stale_ & kInverseStale) {
        inverseMatrix_ = glm::inverse(localToWorld());
        stale_ &= uint8_t(~kInverseStale);
    }
    return inverseMatrix_;
}

glm::vec3 SceneObject::lossyScale() const {
    if (stale_ & kScaleStale) {
        worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        stale_ &= uint8_t(~kScaleStale);
    }
    return worldScale_;
}

void SceneObject::setPosition(const glm::vec3& p) {
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1)) : p);
}

void SceneObject::setRotation(const glm::quat& r) {
    // Solves parent * local = r for local.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

void SceneObject::setPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1)) : p;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
    markTransformDirty();
}

glm::vec3 SceneObject::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1));
}

glm::vec3 SceneObject::inverseTransformPoint(const glm::vec3& w) const {
    return glm::vec3(worldToLocal() * glm::vec4(w, 1));
}

void SceneObject::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // Targets closer than about 1e-6 units give no usable direction, so the rotation stays as it
    // is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    // An up vector within about 2.6 degrees of the view line leaves no reliable sideways axis, so
    // Z replaces it.
    glm::vec3 up = std::fabs(glm::dot(dir, glm::normalize(worldUp))) > 0.999f ? glm::vec3(0, 0, 1) : worldUp;
    // Forward is +Z.
    setRotation(glm::quatLookAtLH(dir, up));
}

uint64_t SceneObject::transformVersion() const {
    // A parent's move marks every child, so the own count already covers the parents' moves.
    return localVersion_;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(this)) return; // would make a cycle
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();

    auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
    // The last child leaving is common (a pool taking back what it parked last): no scan for it.
    if (!oldList.empty() && oldList.back() == this)
        oldList.pop_back();
    else if (auto it = std::find(oldList.begin(), oldList.end(), this); it != oldList.end())
        oldList.erase(it);
    parent_ = parent;
    if (parent) {
        if (parent->scene_ != scene_) {
            // Joining another scene's tree: the whole subtree moves with it.
            std::function<void(SceneObject*)> move = [&](SceneObject* o) {
                o->scene_ = parent->scene_;
                for (auto* c : o->children_)
                    move(c);
            };
            move(this);
        }
        parent->children_.push_back(this);
    } else {
        scene_->roots_.push_back(this);
    }
    if (keepWorldPlacement) {
        if (parent) {
            glm::vec3 ps = parent->lossyScale();
            localPosition_ = glm::vec3(parent->worldToLocal() * glm::vec4(wp, 1));
            localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * wr);
            localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                                    ps.z != 0 ? ws.z / ps.z : 0);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    markTransformDirty();
    if (live_) refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

int SceneObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return int(it - list.begin());
}

// The index counts positions after the object is taken out: moving A to 2 in A, B, C gives B, C,
// A. Out of range values are clamped, which setAsLastSibling relies on.
void SceneObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    std::erase(list, this);
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
}

void SceneObject::setAsLastSibling() {
    setSiblingIndex(1 << 30);
}

// An empty path returns this object. Each step takes the first child of that name not marked for
// destruction and never backtracks: with two children "a", "a/b" fails if only the second has a
// "b".
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name == part && !c->destroyRequested_) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_)
        o = o->parent_;
    return o;
}

bool SceneObject::isChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

Component* SceneObject::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    world_->componentAttached(*raw);
    if (live_ && activeInHierarchy_) {
        world_->componentCreated(*raw);
        // Everything is tested again because the creation call may have disabled, destroyed or
        // already enabled the component. On an object that is not live or is inactive, the hooks
        // wait for a later refresh.
        if (raw->enabled_ && activeInHierarchy_ && !raw->enabledCalled_ && !raw->destroyRequested_) {
            raw->enabledCalled_ = true;
            raw->onEnable();
            if (!raw->started_) world_->queueStart(*raw);
        }
    }
    return raw;
}

void SceneObject::destroy() {
    world_->requestDestroy(*this);
}

void SceneObject::keepAcrossLoads() {
    world_->keepAcrossLoads(*this);
}

} // namespace bramble
