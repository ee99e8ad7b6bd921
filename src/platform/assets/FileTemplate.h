#pragma once
#include "platform/assets/CompiledTree.h"
#include "platform/core/Template.h"

namespace bramble {

// A template read from assets/templates/: its tree is compiled once and every copy builds from it.
class FileTemplate final : public Template {
  public:
    explicit FileTemplate(std::string name) : Template(std::move(name)) {}
    SceneObject* build(Scene& scene, SceneObject* parent) const override {
        return ready ? tree.build(scene, parent) : nullptr;
    }

    CompiledTree tree;  // one root, at index 0
    bool ready = false; // false while it is still being read
};

} // namespace bramble
