#pragma once
#include "platform/core/Settings.h"
#include "platform/core/Template.h"
#include "platform/core/Values.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace bramble {

class Component;
class Scene;
class SceneObject;
struct TypeInfo;

// A designer value already checked and resolved against its field's type. Templates and data assets
// are held strongly, except references back to something that was still loading (a template that
// names itself, say), which are weak so that caches don't keep each other alive in a circle.
struct FieldValue {
    FieldKind kind = FieldKind::Int;
    bool b = false;
    int i = 0;          // Int, Enum; ObjectRef and ComponentRef: object index in the tree, -1 none
    int component = -1; // ComponentRef: index among that object's components
    float f = 0;
    uint32_t bits = 0; // LayerMask
    glm::vec4 v{0};    // Vec2/3/4, Color; Quat as x, y, z, w
    std::string text;
    std::shared_ptr<const Template> tmpl;
    std::weak_ptr<const Template> weakTmpl;
    std::shared_ptr<DataAsset> asset;
    std::weak_ptr<DataAsset> weakAsset;
    MaterialRef material;
    std::vector<FieldValue> list;
};

struct FieldSetting {
    size_t field = 0; // index in TypeInfo::fields (re-registration keeps the order, not the storage)
    FieldValue value;
};

struct CompiledComponent {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldSetting> fields;
    void set(size_t field, FieldValue v); // replaces an earlier setting of the same field
};

struct CompiledObject {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    int parent = -1; // index in the tree; -1 for a root
    std::vector<CompiledComponent> components;
};

// An object tree in build order (a parent before its children), with every reference resolved to
// an index, so that building a copy is only creating objects and storing values.
struct CompiledTree {
    std::vector<CompiledObject> objects;

    // Appends `other` under object `parent` of this tree (-1: as roots); returns the offset of its
    // objects here.
    int append(const CompiledTree& other, int parent);
    // Builds every object into `scene` (roots under `parent` when given); returns the first root.
    SceneObject* build(Scene& scene, SceneObject* parent) const;
};

// Writes `v` into the field at `p` of type `t`. Objects and components are those of the build.
void applyFieldValue(const FieldType& t, void* p, const FieldValue& v,
                     const std::vector<SceneObject*>& objects,
                     const std::vector<std::vector<Component*>>& components);

} // namespace bramble
