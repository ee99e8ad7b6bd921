// Scenes: built from code or a file, loaded after the frame or in the background, made live and
// unloaded.
#include "platform/core/World.h"

#include "platform/core/Log.h"

namespace bramble {

Scene* World::openScene(std::string name, const SceneBuilder& build, int index) {
    auto scene = std::make_unique<Scene>(*this, std::move(name), index);
    std::string error;
    ++staging_;
    bool ok = build(*scene, error);
    --staging_;
    if (!ok) {
        Log::error("scene " + scene->name() + " failed to build: " + error);
        lastLoadError_ = error;
        dropUnbuilt(*scene);
        return nullptr;
    }
    Scene* raw = scene.get();
    activate(std::move(scene));
    return raw;
}

void World::loadScene(std::string_view name) {
    const auto* e = registry_.byName(name);
    if (!e) {
        Log::error("no scene named " + std::string(name) + " is registered");
        return;
    }
    pendingLoad_ = e->index;
}

void World::loadScene(int index) {
    if (!registry_.byIndex(index)) {
        Log::error("no scene is registered at index " + std::to_string(index));
        return;
    }
    pendingLoad_ = index;
}

bool World::buildScene(Scene& scene, const SceneRegistry::Entry& e, std::string& error) {
    ++staging_;
    bool ok = false;
    if (e.builder)
        ok = e.builder(scene, error);
    else if (fileLoader_)
        ok = fileLoader_(scene, e.path, error);
    else
        error = "no scene file loader is set";
    --staging_;
    return ok;
}

void World::dropUnbuilt(Scene& scene) {
    // Objects that never went live are freed without hooks.
    for (auto* r : std::vector<SceneObject*>(scene.roots_))
        destroyNow(*r);
}

void World::activate(std::unique_ptr<Scene> scene) {
    // Replace every scene but the persistent one.
    for (auto& s : scenes_)
        for (auto* r : std::vector<SceneObject*>(s->roots_))
            r->destroy();
    runDestructions();
    scenes_.clear();
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    active_ = raw;
    raw->live_ = true;
    ++scenesActivated_;
    // Creation hooks for every object of the scene run now; their starts come next frame, together.
    for (auto* r : std::vector<SceneObject*>(raw->roots_))
        if (r->scene_ == raw) makeLive(*r);
    for (auto& s : systems_)
        s->sceneActivated(*raw);
}

void World::runPendingLoad() {
    activateHeld();
    for (auto& [scene, op] : pendingUnloads_) {
        for (auto& s : scenes_)
            if (s.get() == scene)
                for (auto* r : std::vector<SceneObject*>(s->roots_))
                    r->destroy();
        runDestructions();
        std::erase_if(scenes_, [target = scene](auto& s) {
            return s.get() == target;
        }); // clang 14: no captured bindings
        if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
        op->isDone = true;
    }
    pendingUnloads_.clear();
    if (pendingLoad_ < 0) return;
    int index = pendingLoad_;
    pendingLoad_ = -1;
    const auto* e = registry_.byIndex(index);
    if (!e) return;
    auto scene = std::make_unique<Scene>(*this, e->name, e->index);
    std::string error;
    if (!buildScene(*scene, *e, error)) {
        lastLoadError_ = e->name + ": " + error;
        Log::error("scene " + e->name + " failed to load; staying in the current scene: " + error);
        dropUnbuilt(*scene);
        return;
    }
    lastLoadError_.clear();
    activate(std::move(scene));
}

std::shared_ptr<AsyncSceneLoad> World::loadSceneInBackground(int index) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->index = index;
    const auto* e = registry_.byIndex(index);
    if (!e) {
        op->error = "no scene is registered at index " + std::to_string(index);
        op->isDone = true;
        Log::error(op->error);
        return op;
    }
    auto scene = std::make_unique<Scene>(*this, e->name, e->index);
    if (!buildScene(*scene, *e, op->error)) {
        Log::error("scene " + e->name + " failed to load: " + op->error);
        dropUnbuilt(*scene);
        op->isDone = true;
        return op;
    }
    op->progress = 0.9f; // built and held until activation is allowed
    held_.push_back({std::move(scene), op});
    return op;
}

void World::activateHeld() {
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        if (!it->op->allowActivation) continue;
        auto scene = std::move(it->scene);
        auto op = it->op;
        held_.erase(it);
        activate(std::move(scene));
        op->progress = 1;
        op->isDone = true;
        return; // one per frame
    }
}

std::shared_ptr<AsyncSceneUnload> World::unloadSceneInBackground(Scene* scene) {
    auto op = std::make_shared<AsyncSceneUnload>();
    if (!scene || scene == persistent_) {
        op->isDone = true;
        return op;
    }
    pendingUnloads_.push_back({scene, op});
    return op;
}

} // namespace bramble
