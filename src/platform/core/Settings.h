#pragma once
#include "platform/core/Handle.h"
#include "platform/core/Template.h"
#include "platform/core/Values.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace bramble {

class Component;
class SceneObject;

// What a designer setting holds; the scene loader converts file values by this.
// Scoped enumerators hide nothing, but GCC 12's -Wshadow still reports TemplateRef and MaterialRef.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class FieldKind {
    Bool,
    Int,
    Float,
    Text,
    Vec2,
    Vec3,
    Vec4,
    Color,
    Quat,
    Enum,
    LayerMask,
    ObjectRef,    // Handle<SceneObject>: an object of the same file
    ComponentRef, // Handle<T>: a component of an object of the same file
    TemplateRef,  // TemplateRef: a template by name
    AssetRef,     // AssetRef<T>: a data asset by name
    MaterialRef,  // MaterialRef: a material by name
    List          // std::vector of any of the above
};
#pragma GCC diagnostic pop

// The values a number setting can work with: each component of a vector, each element of a list.
// The loader refuses a file value outside it.
struct SettingRange {
    double min = -HUGE_VAL, max = HUGE_VAL;
    bool minExclusive = false; // "above min" rather than "at least min"

    static SettingRange atLeast(double m) { return {m, HUGE_VAL, false}; }
    static SettingRange above(double m) { return {m, HUGE_VAL, true}; }
    static SettingRange between(double lo, double hi) { return {lo, hi, false}; }
    bool contains(double v) const { return (minExclusive ? v > min : v >= min) && v <= max; }
    // "at least 0", "above 0", "from 1 to 10000".
    std::string describe() const;
};

struct FieldType {
    FieldKind kind = FieldKind::Int;
    std::optional<SettingRange> range;        // Int, Float and vectors (per component)
    std::type_index target = typeid(void);    // the class a ComponentRef or AssetRef names
    std::vector<std::string> enumNames;       // Enum: names in value order (value = index)
    std::shared_ptr<const FieldType> element; // List
    // Type-erased operations on a field of this type (set by FieldTraits).
    void (*setEnum)(void* field, int value) = nullptr;
    int (*getEnum)(const void* field) = nullptr;
    bool (*assignComponent)(void* field, Component* c) = nullptr;                    // false: wrong class
    bool (*assignAsset)(void* field, const std::shared_ptr<DataAsset>& a) = nullptr; // false: wrong class
    // Whether a reference of this type may hold `c` / `a` (loaders check files before building).
    bool (*acceptsComponent)(const Component* c) = nullptr;
    bool (*acceptsAsset)(const DataAsset* a) = nullptr;
    size_t (*listSize)(const void* list) = nullptr;
    void (*listResize)(void* list, size_t n) = nullptr;
    void* (*listAt)(void* list, size_t i) = nullptr;
};

inline FieldType makeFieldType(FieldKind k, std::type_index target = typeid(void)) {
    FieldType t;
    t.kind = k;
    t.target = target;
    return t;
}

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(void* self)> member; // self is the declaring class's object
};

// A limit on settings taken together (a product of counts, a float that becomes a size), which no
// range of one field can state. The loader runs it on the file's values: `test` says why they don't
// work, or gives "" when they do; the message is about the setting `field`.
struct SettingCheck {
    std::string field;
    std::function<std::string(const void* self)> test;
};

template <class M, class = void> struct FieldTraits; // specialised below for every supported type

#define BRAMBLE_SIMPLE_FIELD(Type, Kind)                                                                     \
    template <> struct FieldTraits<Type> {                                                                   \
        static FieldType type() { return makeFieldType(FieldKind::Kind); }                                   \
    };
BRAMBLE_SIMPLE_FIELD(bool, Bool)
BRAMBLE_SIMPLE_FIELD(int, Int)
BRAMBLE_SIMPLE_FIELD(float, Float)
BRAMBLE_SIMPLE_FIELD(std::string, Text)
BRAMBLE_SIMPLE_FIELD(glm::vec2, Vec2)
BRAMBLE_SIMPLE_FIELD(glm::vec3, Vec3)
BRAMBLE_SIMPLE_FIELD(glm::vec4, Vec4)
BRAMBLE_SIMPLE_FIELD(Color, Color)
BRAMBLE_SIMPLE_FIELD(glm::quat, Quat)
BRAMBLE_SIMPLE_FIELD(LayerMask, LayerMask)
BRAMBLE_SIMPLE_FIELD(TemplateRef, TemplateRef)
BRAMBLE_SIMPLE_FIELD(MaterialRef, MaterialRef)
#undef BRAMBLE_SIMPLE_FIELD

template <> struct FieldTraits<Handle<SceneObject>> {
    static FieldType type() { return makeFieldType(FieldKind::ObjectRef); }
};

template <class T> struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static FieldType type() {
        FieldType t = makeFieldType(FieldKind::ComponentRef, typeid(T));
        t.assignComponent = [](void* f, Component* c) {
            auto* typed = dynamic_cast<T*>(c);
            if (c && !typed) return false;
            *static_cast<Handle<T>*>(f) = typed ? typed->template handle<T>() : Handle<T>();
            return true;
        };
        t.acceptsComponent = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        return t;
    }
};

template <class T> struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
    static FieldType type() {
        FieldType t = makeFieldType(FieldKind::AssetRef, typeid(T));
        t.assignAsset = [](void* f, const std::shared_ptr<DataAsset>& a) {
            auto typed = std::dynamic_pointer_cast<T>(a);
            if (a && !typed) return false;
            *static_cast<std::shared_ptr<T>*>(f) = typed;
            return true;
        };
        t.acceptsAsset = [](const DataAsset* a) { return dynamic_cast<const T*>(a) != nullptr; };
        return t;
    }
};

template <class E> struct FieldTraits<std::vector<E>> {
    static FieldType type() {
        FieldType t = makeFieldType(FieldKind::List);
        t.element = std::make_shared<FieldType>(FieldTraits<E>::type());
        t.listSize = [](const void* l) { return static_cast<const std::vector<E>*>(l)->size(); };
        t.listResize = [](void* l, size_t n) { static_cast<std::vector<E>*>(l)->resize(n); };
        t.listAt = [](void* l, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(l))[i]; };
        return t;
    }
};

// Collects the designer settings of class T: Settings<T>& s; s.add("speed", &T::speed);
template <class T> class Settings {
  public:
    template <class M> Settings& add(std::string name, M T::*m) {
        fields_.push_back({std::move(name), FieldTraits<M>::type(),
                           [m](void* self) -> void* { return &(static_cast<T*>(self)->*m); }});
        return *this;
    }
    // A number setting with the range it can work with (for a list: each element's).
    template <class M> Settings& add(std::string name, M T::*m, SettingRange range) {
        add(std::move(name), m);
        FieldType* t = &fields_.back().type;
        while (t->kind == FieldKind::List) {
            auto element = std::make_shared<FieldType>(*t->element);
            t->element = element;
            t = element.get();
        }
        t->range = range;
        return *this;
    }
    // An enum setting, with the names of its values in order.
    template <class E>
    requires std::is_enum_v<E> Settings& add(std::string name, E T::*m, std::vector<std::string> names) {
        FieldType t = makeFieldType(FieldKind::Enum);
        t.enumNames = std::move(names);
        t.setEnum = [](void* f, int v) { *static_cast<E*>(f) = static_cast<E>(v); };
        t.getEnum = [](const void* f) { return static_cast<int>(*static_cast<const E*>(f)); };
        fields_.push_back({std::move(name), std::move(t),
                           [m](void* self) -> void* { return &(static_cast<T*>(self)->*m); }});
        return *this;
    }
    template <class F> Settings& check(std::string field, F test) {
        checks_.push_back(
            {std::move(field), [test](const void* self) { return test(*static_cast<const T*>(self)); }});
        return *this;
    }
    std::vector<FieldInfo>& fields() { return fields_; }
    std::vector<SettingCheck>& checks() { return checks_; }

  private:
    std::vector<FieldInfo> fields_;
    std::vector<SettingCheck> checks_;
};

} // namespace bramble
