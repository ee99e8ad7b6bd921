/*
 * Creates a scene's objects, links each under its parent or among the roots, and hands ownership
 * to the world.
 */
#include "platform/core/Scene.h"

#include "platform/core/World.h"

namespace bramble {

SceneObject* Scene::createObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*world_, std::move(name));
    SceneObject* raw = obj.get();
    // The parent's scene wins over this one, keeping a tree within one scene.
    raw->scene_ = parent ? parent->scene() : this;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else {
        roots_.push_back(raw);
    }
    world_->adopt(std::move(obj));
    if (raw->scene_->live_ && !world_->staging() && (!parent || parent->live_)) world_->makeLive(*raw);
    return raw;
}

} // namespace bramble
