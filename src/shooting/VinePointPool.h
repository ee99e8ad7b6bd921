#pragma once
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace bramble {

class World;

// Vine points by style, kept for reuse: a template copy costs several microseconds and a busy frame
// makes over a hundred points. A point whose life is over is parked, switched off under an inactive
// shelf; a new point takes a parked one of its style and sets it back to what a fresh copy is (the
// transforms, names, tags, layers, flags and renderers of its tree). Styles whose trees hold
// anything but renderers (bodies, colliders, behaviours with state of their own) are always copied.
class VinePointPool {
  public:
    // A point of `style` at `position` and `rotation` as a root of the active scene, as
    // World::instantiate makes it: a parked one when there is one, else a fresh copy.
    SceneObject* take(World& world, const TemplateRef& style, const glm::vec3& position,
                      const glm::quat& rotation);
    // The point's life is over: parked for the next take of its style, or destroyed when the style
    // isn't kept (or isn't this pool's).
    void give(const Template* style, SceneObject& point);

    size_t parked() const;

  private:
    // One object of a fresh copy's tree, in depth-first order.
    struct Part {
        std::string name, tag;
        int layer = 0;
        bool active = true;
        glm::vec3 position{0}, scale{1};
        glm::quat rotation{1, 0, 0, 0};
        int children = 0;
        struct Look {
            bool enabled = true;
            std::string meshName;
            MaterialRef material;
            bool visible = true, castShadows = true, receiveShadows = true;
        };
        std::vector<Look> renderers; // the object's components, every one a renderer
    };
    struct Style {
        TemplateRef style;
        bool kept = false; // only renderers in its tree
        std::vector<Part> parts;
        std::vector<Handle<SceneObject>> parked;
    };

    static bool snapshot(const SceneObject& o, std::vector<Part>& parts);
    static bool restore(const std::vector<Part>& parts, size_t& next, SceneObject& o);
    SceneObject* shelf(World& world);

    std::vector<Style> styles_; // a few: one per vine style in play
    Handle<SceneObject> shelf_;
};

} // namespace bramble
