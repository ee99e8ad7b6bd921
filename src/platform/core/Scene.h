#pragma once
#include <string>
#include <vector>

namespace bramble {

class SceneObject;
class World;

// A loaded scene: its name and registry index and its root objects in order. The world owns the
// objects themselves; a scene only groups them.
class Scene {
  public:
    Scene(World& world, std::string name, int index)
        : world_(&world), name_(std::move(name)), index_(index) {}

    const std::string& name() const { return name_; }
    int buildIndex() const { return index_; }
    bool live() const { return live_; } // its objects have had their creation hooks offered
    bool persistent() const { return persistent_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    World& world() const { return *world_; }

    // Objects created here before the scene goes live get no hooks until it does.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr);

  private:
    friend class World;
    friend class SceneObject;
    World* world_;
    std::string name_;
    int index_;
    bool live_ = false;
    bool persistent_ = false;
    std::vector<SceneObject*> roots_;
};

} // namespace bramble
