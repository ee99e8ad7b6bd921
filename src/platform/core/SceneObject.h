#pragma once
#include "platform/core/Handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace bramble {

class Component;
class Scene;
class World;

// An object of a scene: name, tag, layer, active flag, a transform in a hierarchy, and components.
// Created through World/Scene (never on its own); destroyed at the end of the frame it is asked to be.
class SceneObject : public Lifetime {
  public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    Handle<SceneObject> handle() const { return makeHandle(const_cast<SceneObject*>(this)); }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }

    std::string name;
    std::string tag = "Untagged";
    int layer() const { return layer_; }
    void setLayer(int layer); // 0..31
    bool compareTag(std::string_view t) const { return tag == t; }

    // Activation. The own flag, and whether this and every parent are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Transform: local values are stored; world values are derived through the parents.
    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& r);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& r);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& r); // both, children told once
    const glm::mat4& localToWorld() const; // valid until the next move of this object or a parent
    const glm::mat4& worldToLocal() const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    // Bumped whenever this object's world placement may have changed (own or a parent's move).
    uint64_t transformVersion() const;
    // From now on a move of this object or a parent puts it once on the world's list of moved
    // objects (World::takeMovedObjects), for whoever keeps copies of placements.
    void watchPlacement() { placementWatched_ = true; }

    // Hierarchy. setParent(nullptr) makes it a root of its scene.
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    SceneObject* child(int i) const { return children_.at(size_t(i)); }
    void setParent(SceneObject* parent, bool keepWorldPlacement = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling() { setSiblingIndex(0); }
    SceneObject* find(std::string_view childPath) const; // "a/b/c" below this object
    SceneObject* root();
    bool isChildOf(const SceneObject* ancestor) const;

    // Components.
    template <class T, class... Args> T* addComponent(Args&&... args);
    Component* addComponent(std::unique_ptr<Component> c); // hooks run at once when the object is live
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* getComponentInParent() const;

    // Lifetime.
    void destroy(); // at the end of the frame
    bool destroyRequested() const { return destroyRequested_; }
    void keepAcrossLoads(); // survives scene loads (moves to the persistent scene)

  private:
    friend class World;
    friend class Scene;
    friend class Component;
    void refreshActiveInHierarchy(bool parentActive);
    void markTransformDirty();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World* world_;
    Scene* scene_ = nullptr;
    size_t slot_ = 0; // index in the world's object list
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // false until the object is live in a scene
    bool live_ = false;              // creation hooks have been offered
    bool destroyRequested_ = false;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    mutable glm::mat4 worldMatrix_{1};
    mutable bool worldDirty_ = true;
    static constexpr uint8_t kRotationStale = 1, kScaleStale = 2, kInverseStale = 4, kAllStale = 7;
    mutable uint8_t stale_ = kAllStale; // the world rotation, scale and inverse matrix to work out again
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::vec3 worldScale_{1};
    mutable glm::mat4 inverseMatrix_{1};
    uint64_t localVersion_ = 0;
    bool placementWatched_ = false;
    int32_t movedSlot_ = -1; // place on the world's list of moved objects
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace bramble

#include "platform/core/Component.h"

namespace bramble {

template <class T, class... Args> T* SceneObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(addComponent(std::unique_ptr<Component>(std::move(c))));
}

template <class T> T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_ && live_) return;
    if (!includeInactive && !activeSelf_) return;
    for (auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto* ch : children_) {
        ch->collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T> T* SceneObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T> std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T> T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
}

} // namespace bramble
