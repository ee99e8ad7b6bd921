#pragma once
#include <functional>
#include <memory>
#include <string>

namespace bramble {

class Scene;
class SceneObject;

// An object tree that can be copied into a scene any number of times. Files give these (the asset
// loader); tests may build them from code.
class Template {
  public:
    virtual ~Template() = default;
    const std::string& name() const { return name_; }
    // Builds the tree (not live yet) in `scene`, under `parent` when given; returns its root.
    virtual SceneObject* build(Scene& scene, SceneObject* parent) const = 0;

  protected:
    explicit Template(std::string name) : name_(std::move(name)) {}

  private:
    std::string name_;
};

class CodeTemplate final : public Template {
  public:
    using Fn = std::function<SceneObject*(Scene&, SceneObject* parent)>;
    CodeTemplate(std::string name, Fn fn) : Template(std::move(name)), fn_(std::move(fn)) {}
    SceneObject* build(Scene& scene, SceneObject* parent) const override { return fn_(scene, parent); }

  private:
    Fn fn_;
};

// A designer reference to a template; empty when unset.
using TemplateRef = std::shared_ptr<const Template>;

} // namespace bramble
