/*
 * Builds live objects from trees of checked values. Trees can be joined with append(), which
 * renumbers parents and references to fit their new positions. build() then works in two passes:
 * it creates all objects and components, then writes the field values through applyFieldValue().
 * References are indexes into the tree, so both steps rely on the order of objects and of the
 * components within each object.
 */
#include "platform/assets/CompiledTree.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

// A linear search keeps one setting per field, so a later value replaces the earlier one in its
// old place.
void CompiledComponent::set(size_t field, FieldValue v) {
    for (auto& s : fields)
        if (s.field == field) {
            s.value = std::move(v);
            return;
        }
    fields.push_back({field, std::move(v)});
}

namespace {

void shiftRefs(FieldValue& v, int offset) {
    // Only the object index moves; the component index counts within its object and stays right.
    // With offset 3, a reference to object 1 becomes 4, while -1 still means none.
    if ((v.kind == FieldKind::ObjectRef || v.kind == FieldKind::ComponentRef) && v.i >= 0) v.i += offset;
    // Lists may hold references too, at any depth.
    for (auto& e : v.list)
        shiftRefs(e, offset);
}

} // namespace

int CompiledTree::append(const CompiledTree& other, int parent) {
    // Taken before anything is added: it is the index the first appended object will get.
    int offset = int(objects.size());
    objects.reserve(objects.size() + other.objects.size());
    for (const auto& o : other.objects) {
        CompiledObject copy = o;
        // Joining a tree with parents -1 and 0 to a tree of 3 objects under object 1 gives parents
        // 1 and 3. `parent` is an index in this tree and isn't shifted.
        copy.parent = o.parent < 0 ? parent : o.parent + offset;
        for (auto& c : copy.components)
            for (auto& f : c.fields)
                shiftRefs(f.value, offset);
        objects.push_back(std::move(copy));
    }
    return offset;
}

void applyFieldValue(const FieldType& t, void* p, const FieldValue& v,
                     const std::vector<SceneObject*>& objects,
                     const std::vector<std::vector<Component*>>& components) {
    // `p` has lost its type, so t.kind must match the real member; the casts below can't check it.
    switch (t.kind) {
    case FieldKind::Bool:
        *static_cast<bool*>(p) = v.b;
        break;
    case FieldKind::Int:
        *static_cast<int*>(p) = v.i;
        break;
    case FieldKind::Float:
        *static_cast<float*>(p) = v.f;
        break;
    case FieldKind::Text:
        *static_cast<std::string*>(p) = v.text;
        break;
    case FieldKind::Vec2:
        *static_cast<glm::vec2*>(p) = glm::vec2(v.v);
        break;
    case FieldKind::Vec3:
        *static_cast<glm::vec3*>(p) = glm::vec3(v.v);
        break;
    case FieldKind::Vec4:
        *static_cast<glm::vec4*>(p) = v.v;
        break;
    case FieldKind::Color:
        *static_cast<Color*>(p) = Color(v.v);
        break;
    case FieldKind::Quat:
        *static_cast<glm::quat*>(p) = glm::quat(v.v.w, v.v.x, v.v.y, v.v.z);
        break;
    case FieldKind::Enum:
        t.setEnum(p, v.i);
        break;
    case FieldKind::LayerMask:
        *static_cast<LayerMask*>(p) = LayerMask(v.bits);
        break;
    case FieldKind::ObjectRef:
        *static_cast<Handle<SceneObject>*>(p) =
            v.i >= 0 && size_t(v.i) < objects.size() ? objects[size_t(v.i)]->handle() : Handle<SceneObject>();
        break;
    case FieldKind::ComponentRef: {
        Component* c = nullptr;
        // Both indexes are checked, so a reference that is none or out of range assigns null.
        if (v.i >= 0 && size_t(v.i) < components.size() && v.component >= 0 &&
            size_t(v.component) < components[size_t(v.i)].size())
            c = components[size_t(v.i)][size_t(v.component)];
        t.assignComponent(p, c);
        break;
    }
    case FieldKind::TemplateRef:
        *static_cast<TemplateRef*>(p) = v.tmpl ? v.tmpl : v.weakTmpl.lock();
        break;
    case FieldKind::AssetRef:
        t.assignAsset(p, v.asset ? v.asset : v.weakAsset.lock());
        break;
    case FieldKind::MaterialRef:
        *static_cast<MaterialRef*>(p) = v.material;
        break;
    case FieldKind::List:
        // Resized before any element address is taken, since resizing may move the elements. Old
        // contents beyond the new size are dropped.
        t.listResize(p, v.list.size());
        for (size_t i = 0; i < v.list.size(); ++i)
            applyFieldValue(*t.element, t.listAt(p, i), v.list[i], objects, components);
        break;
    }
}

SceneObject* CompiledTree::build(Scene& scene, SceneObject* parent) const {
    std::vector<SceneObject*> made(objects.size(), nullptr);
    std::vector<std::vector<Component*>> comps(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const CompiledObject& o = objects[i];
        // Works only because a parent comes before its children: its entry in `made` is already
        // filled. Roots go under the caller's parent, which may be null.
        SceneObject* up = o.parent >= 0 ? made[size_t(o.parent)] : parent;
        SceneObject* obj = scene.createObject(o.name, up);
        made[i] = obj;
        obj->tag = o.tag;
        obj->setLayer(o.layer);
        obj->setLocalPosition(o.position);
        obj->setLocalRotation(o.rotation);
        obj->setLocalScale(o.scale);
        obj->setActive(o.active);
        comps[i].reserve(o.components.size());
        for (const auto& c : o.components) {
            Component* comp = obj->addComponent(c.type->createComponent());
            comp->setEnabled(c.enabled);
            // Kept in tree order, because component references and the second pass find components
            // by this position.
            comps[i].push_back(comp);
        }
    }
    // Values go in once every object exists, so references may point forward in the file.
    for (size_t i = 0; i < objects.size(); ++i)
        for (size_t k = 0; k < objects[i].components.size(); ++k) {
            const CompiledComponent& c = objects[i].components[k];
            void* self = c.type->componentSelf(comps[i][k]);
            for (const auto& s : c.fields) {
                // The index is looked up in the type's present field list, as re-registration may
                // replace the storage but keeps the order.
                const FieldInfo& f = c.type->fields[s.field];
                applyFieldValue(f.type, f.member(self), s.value, made, comps);
            }
        }
    // The first object is the first root, as parents come first; an empty tree gives null.
    return made.empty() ? nullptr : made.front();
}

} // namespace bramble
