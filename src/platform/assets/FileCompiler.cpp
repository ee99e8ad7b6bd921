#include "platform/assets/FileCompiler.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/CompiledTree.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

namespace bramble {

using nlohmann::json;

namespace {
// Also bounds the recursion of declare.
constexpr int maxDepth = 64; // deeper nesting is a broken file, not a level
}

FileCompiler::FileCompiler(LoadSession& session, Kind kind, std::string file, std::string root)
    : s_(session), kind_(kind), file_(std::move(file)), root_(std::move(root)) {}

// Has three outcomes. With no error recorded yet, this fault becomes the error. With one recorded
// and an empty message, this place is added to the chain of files that needed the broken one. With
// one recorded and a real message, the message is dropped and the first fault stands. It returns
// false in each case, so callers can write `return fail(...)`.
bool FileCompiler::fail(const std::string& path, const std::string& field, std::string message) {
    if (s_.error && message.empty()) {
        // The fault is in a file this one needed; say who needed it.
        std::string at = file_;
        if (!path.empty()) at += ": " + path;
        if (!field.empty()) at += ": " + field;
        s_.error->neededBy.push_back(std::move(at));
    } else if (!s_.error) {
        s_.fail(file_, path, field, std::move(message));
    }
    return false;
}

bool FileCompiler::checkKeys(const json& e, std::initializer_list<const char*> keys, const std::string& path,
                             const char* what) {
    // `e` must be an object. Only keys checked here may start with an underscore as notes; inside
    // "fields" each key is looked up as a field instead.
    for (auto& [k, v] : e.items()) {
        if (!k.empty() && k[0] == '_') continue; // designer notes
        bool known = false;
        for (auto* key : keys)
            known = known || k == key;
        if (!known) return fail(path, k, std::string("unknown key in ") + what);
    }
    return true;
}

bool FileCompiler::compileObjects(const json& list, CompiledTree& out) {
    tree_ = &out;
    if (!list.is_array())
        return fail("", "objects", std::string("expected a list, got ") + describeJson(list));
    for (auto& e : list)
        if (!declare(e, -1, root_, 0)) return false;
    for (auto& e : entries_)
        if (!fill(e)) return false;
    return checkSettings();
}

bool FileCompiler::compileRoot(const json& entry, CompiledTree& out) {
    tree_ = &out;
    if (!declare(entry, -1, "", 0)) return false;
    for (auto& e : entries_)
        if (!fill(e)) return false;
    return checkSettings();
}

bool FileCompiler::compileAsset(const TypeInfo& type, const json& fields, DataAsset& asset) {
    if (!fields.is_object())
        return fail(root_, "fields", std::string("expected an object, got ") + describeJson(fields));
    void* self = type.assetSelf(&asset);
    for (auto& [key, value] : fields.items()) {
        const FieldInfo* f = type.field(key);
        if (!f) return fail(root_, key, type.name + " has no field of this name");
        FieldValue v;
        std::string label = key, error;
        if (!readFieldValue(f->type, value, v, *this, label, error)) return fail(root_, label, error);
        applyFieldValue(f->type, f->member(self), v, {}, {});
    }
    for (const SettingCheck& check : type.checks)
        if (std::string why = check.test(self); !why.empty()) return fail(root_, check.field, why);
    return true;
}

// The limits across fields, on each component's final values (a placement's overrides included): a
// scratch copy takes the file's values over its defaults. References don't take part.
bool FileCompiler::checkSettings() {
    std::vector<std::string> paths(tree_->objects.size());
    for (const Entry& e : entries_)
        paths[size_t(e.index)] = e.path;
    for (size_t i = 0; i < tree_->objects.size(); ++i) {
        const CompiledObject& o = tree_->objects[i];
        if (paths[i].empty()) paths[i] = o.parent >= 0 ? paths[size_t(o.parent)] + "/" + o.name : o.name;
        for (const CompiledComponent& c : o.components) {
            if (c.type->checks.empty()) continue;
            std::unique_ptr<Component> scratch = c.type->createComponent();
            void* self = c.type->componentSelf(scratch.get());
            for (const FieldSetting& setting : c.fields) {
                const FieldInfo& f = c.type->fields[setting.field];
                FieldKind k = f.type.kind;
                if (k == FieldKind::ObjectRef || k == FieldKind::ComponentRef || k == FieldKind::List)
                    continue;
                applyFieldValue(f.type, f.member(self), setting.value, {}, {});
            }
            for (const SettingCheck& check : c.type->checks)
                if (std::string why = check.test(self); !why.empty())
                    return fail(paths[i], c.type->name + "." + check.field, why);
        }
    }
    return true;
}

// A missing key leaves the value in `o` as it was. That lets one function serve new objects,
// placed templates and overrides: an override with only "position" keeps the template's rotation
// and scale.
bool FileCompiler::readProps(const json& e, CompiledObject& o, const std::string& path) {
    std::string error;
    if (auto it = e.find("tag"); it != e.end()) {
        if (!it->is_string())
            return fail(path, "tag", std::string("expected text, got ") + describeJson(*it));
        o.tag = it->get<std::string>();
    }
    if (auto it = e.find("layer"); it != e.end()) {
        int layer = -1;
        if (it->is_string()) {
            layer = s_.db.layerByName(it->get<std::string>());
            if (layer < 0) return fail(path, "layer", "no layer is named \"" + it->get<std::string>() + "\"");
        } else if (it->is_number_unsigned() && it->get<uint64_t>() < 32) {
            // Only whole, non-negative numbers are taken here; 3.0 is refused, though a layer mask
            // list accepts it.
            layer = int(it->get<uint64_t>());
        } else {
            return fail(path, "layer", "a layer is a name or a number from 0 to 31");
        }
        o.layer = layer;
    }
    if (auto it = e.find("active"); it != e.end()) {
        if (!it->is_boolean())
            return fail(path, "active", std::string("expected true or false, got ") + describeJson(*it));
        o.active = it->get<bool>();
    }
    if (auto it = e.find("position"); it != e.end())
        if (!readVec3(*it, o.position, error)) return fail(path, "position", error);
    // Euler degrees only; the four-number form belongs to Quat fields.
    if (auto it = e.find("rotation"); it != e.end())
        if (!readEuler(*it, o.rotation, error)) return fail(path, "rotation", error);
    if (auto it = e.find("scale"); it != e.end()) {
        float uniform = 0;
        // One number scales all axes, so 2 gives (2, 2, 2). A list fails this test without
        // changing `uniform` and goes on to readVec3.
        if (readFloat(*it, uniform))
            o.scale = glm::vec3(uniform);
        else if (!readVec3(*it, o.scale, error))
            return fail(path, "scale", "expected [x, y, z] or one number");
    }
    return true;
}

bool FileCompiler::declare(const json& e, int parent, const std::string& parentPath, int depth) {
    // Names the parent in messages until the entry's own path is known.
    const std::string where = parentPath.empty() ? root_ : parentPath;
    if (!e.is_object())
        return fail(where, "", std::string("an object entry is an object, got ") + describeJson(e));
    // The root is at depth 0, so depths 0 to 63 are allowed. Only entries of this file count, not
    // the objects a placed template brings along.
    if (depth >= maxDepth) return fail(where, "children", "objects nest more than 64 deep");
    std::string name;
    if (auto it = e.find("name"); it != e.end()) {
        if (!it->is_string())
            return fail(where, "name", std::string("expected text, got ") + describeJson(*it));
        name = it->get<std::string>();
    }
    std::string id;
    if (auto it = e.find("id"); it != e.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            return fail(where, "id", "an id is non-empty text");
        id = it->get<std::string>();
    }
    auto placed = e.find("template");
    bool placement = placed != e.end();
    // A placement without a name stays unnamed here, so that it keeps the name of the template's
    // root object.
    if (name.empty() && !placement) name = id.empty() ? std::string("Object") : id;

    // The entry's own object lands at this index in both branches, and a template's other objects
    // follow it. Later steps use the index rather than a reference because declaring children
    // makes the list grow.
    int index = int(tree_->objects.size());
    std::string path;
    if (placement) {
        if (!placed->is_string())
            return fail(where, "template",
                        std::string("expected a template name, got ") + describeJson(*placed));
        const auto& tname = placed->get_ref<const std::string&>();
        // For messages only: an unnamed placement is shown under the template's name, while the
        // object itself may be called something else.
        std::string shown = name.empty() ? tname : name;
        path = parentPath.empty() ? root_ : parentPath + "/" + shown;
        if (!checkKeys(e,
                       {"id", "template", "name", "tag", "layer", "active", "position", "rotation", "scale",
                        "children", "overrides"},
                       path, "a template placement"))
            return false;
        auto t = s_.findTemplate(tname);
        // The empty message tells fail that the fault lies in the template's file and is recorded
        // already.
        if (!t) return fail(path, "template", "");
        // A placement copies the template's finished tree, so one still being compiled can't be
        // used: if A places B and B places A, the inner A is not ready. A mere reference to such a
        // template is allowed, see templateRef.
        if (!t->ready)
            return fail(path, "template", "template \"" + tname + "\" places itself (a circle of templates)");
        tree_->append(t->tree, parent);
        if (!name.empty()) tree_->objects[size_t(index)].name = name;
    } else {
        path = parentPath.empty() ? root_ : parentPath + "/" + name;
        if (!checkKeys(e,
                       {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "children",
                        "components"},
                       path, "an object"))
            return false;
        CompiledObject o;
        o.name = name;
        o.parent = parent;
        if (auto it = e.find("components"); it != e.end()) {
            if (!it->is_array())
                return fail(path, "components", std::string("expected a list, got ") + describeJson(*it));
            // Components are added in file order with their fields still unread. fill pairs them
            // with the JSON by position, so none may be skipped or reordered here.
            for (auto& c : *it) {
                auto type = c.is_object() ? c.find("type") : c.end();
                if (type == c.end() || !type->is_string())
                    return fail(path, "components", "a component is {\"type\": \"Name\", \"fields\": {...}}");
                const std::string& tn = type->get_ref<const std::string&>();
                const TypeInfo* info = s_.db.types().find(tn);
                // Component and asset classes share one registry, so finding the name is not
                // enough.
                if (!info || info->isAsset) return fail(path, tn, "unknown component type \"" + tn + "\"");
                if (!checkKeys(c, {"type", "enabled", "fields"}, path, "a component")) return false;
                CompiledComponent cc;
                cc.type = info;
                if (auto en = c.find("enabled"); en != c.end()) {
                    if (!en->is_boolean()) return fail(path, tn + ".enabled", "expected true or false");
                    cc.enabled = en->get<bool>();
                }
                o.components.push_back(std::move(cc));
            }
        }
        tree_->objects.push_back(std::move(o));
    }
    // Comes after append, so the placement's own keys win over what the template set.
    if (!readProps(e, tree_->objects[size_t(index)], path)) return false;
    // The id of a placement stands for the template's root object. Ids inside the template's file
    // are not added here, so references in this file can't use them.
    if (!id.empty() && !ids_.emplace(id, index).second)
        return fail(path, "id", "the id \"" + id + "\" is used twice in this file");
    // Keeps a pointer into the caller's JSON. It stays valid because the second pass runs within
    // the same compile call.
    entries_.push_back({&e, index, path, placement});

    // Children of a placement are added below the template's root, after the template's own
    // objects.
    if (auto it = e.find("children"); it != e.end()) {
        if (!it->is_array())
            return fail(path, "children", std::string("expected a list, got ") + describeJson(*it));
        for (auto& ch : *it)
            if (!declare(ch, index, path, depth + 1)) return false;
    }
    return true;
}

bool FileCompiler::readFields(const json& fields, const TypeInfo& type, CompiledComponent& c,
                              const std::string& path) {
    if (!fields.is_object())
        return fail(path, type.name + ".fields",
                    std::string("expected an object, got ") + describeJson(fields));
    for (auto& [key, value] : fields.items()) {
        // The label starts as "Type.key", and readFieldValue adds list positions to it, as in
        // "Door.speeds[2]".
        std::string label = type.name + "." + key, error;
        const FieldInfo* f = type.field(key);
        if (!f) return fail(path, label, "unknown field of " + type.name);
        FieldValue v;
        if (!readFieldValue(f->type, value, v, *this, label, error)) return fail(path, label, error);
        // Fields are stored by position in type.fields. The subtraction gives it, provided `f`
        // points into that array: the third field gives 2.
        c.set(size_t(f - type.fields.data()), std::move(v));
    }
    return true;
}

// Follows a path such as "Body/Head" one name at a time: first "Body" below `from`, then "Head"
// below that. An empty path gives `from` itself, and a missing name gives -1.
int FileCompiler::findChild(int from, std::string_view path) const {
    int cur = from;
    while (!path.empty() && cur >= 0) {
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        int next = -1;
        // Objects come after their parent, so the search can start just past `cur`. Among siblings
        // of the same name the first wins, which puts the template's own objects ahead of children
        // added by the placement.
        for (size_t i = size_t(cur) + 1; i < tree_->objects.size(); ++i)
            if (tree_->objects[i].parent == cur && tree_->objects[i].name == part) {
                next = int(i);
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur;
}

bool FileCompiler::fill(const Entry& e) {
    const json& j = *e.json;
    if (!e.placement) {
        // The list and each component's type were checked by declare, so they are used here
        // without another look.
        auto it = j.find("components");
        if (it == j.end()) return true;
        for (size_t k = 0; k < it->size(); ++k) {
            auto& comp = tree_->objects[size_t(e.index)].components[k];
            if (auto f = (*it)[k].find("fields"); f != (*it)[k].end())
                if (!readFields(*f, *comp.type, comp, e.path)) return false;
        }
        return true;
    }
    auto it = j.find("overrides");
    if (it == j.end()) return true;
    if (!it->is_array())
        return fail(e.path, "overrides", std::string("expected a list, got ") + describeJson(*it));
    // Overrides are applied in file order, so a later one wins where two set the same property.
    // One without a path targets the placement's root and also wins over the placement's own keys.
    for (auto& o : *it) {
        if (!o.is_object())
            return fail(e.path, "overrides",
                        "an override is {\"path\": ..., \"component\": ..., \"fields\": {...}}");
        if (!checkKeys(o,
                       {"path", "component", "enabled", "fields", "tag", "layer", "active", "position",
                        "rotation", "scale"},
                       e.path, "an override"))
            return false;
        std::string sub;
        if (auto p = o.find("path"); p != o.end()) {
            if (!p->is_string()) return fail(e.path, "overrides", "\"path\" is text like \"Body/Head\"");
            sub = p->get<std::string>();
        }
        std::string path = sub.empty() ? e.path : e.path + "/" + sub;
        int target = findChild(e.index, sub);
        if (target < 0) return fail(e.path, "overrides", "the template has no child \"" + sub + "\"");
        // Holding a reference is fine in this pass, since fill adds no objects to the tree.
        CompiledObject& obj = tree_->objects[size_t(target)];
        if (!readProps(o, obj, path)) return false;
        auto c = o.find("component");
        if (c == o.end()) {
            // Without a component type there is no telling whose fields are meant. An override of
            // object properties alone ends here.
            if (o.contains("fields") || o.contains("enabled"))
                return fail(path, "overrides", "an override of fields names its \"component\"");
            continue;
        }
        if (!c->is_string()) return fail(path, "component", "expected a component type name");
        const std::string& tn = c->get_ref<const std::string&>();
        CompiledComponent* comp = nullptr;
        // The first component of that type takes the override.
        for (auto& cc : obj.components)
            if (cc.type->name == tn) {
                comp = &cc;
                break;
            }
        if (!comp) return fail(path, tn, "the object has no " + tn + " component to override");
        if (auto en = o.find("enabled"); en != o.end()) {
            if (!en->is_boolean()) return fail(path, tn + ".enabled", "expected true or false");
            comp->enabled = en->get<bool>();
        }
        if (auto f = o.find("fields"); f != o.end())
            if (!readFields(*f, *comp->type, *comp, path)) return false;
    }
    return true;
}

// References ------------------------------------------------------------------------------------------

bool FileCompiler::object(const std::string& id, int& index, std::string& error) {
    if (kind_ == Kind::Asset) return error = "a data asset can't refer to objects", false;
    auto it = ids_.find(id);
    if (it == ids_.end()) return error = "no object has the id \"" + id + "\" in this file", false;
    index = it->second;
    return true;
}

bool FileCompiler::component(const std::string& id, const std::string& type, const FieldType& field,
                             int& object, int& comp, std::string& error) {
    if (!this->object(id, object, error)) return false;
    // The first pass has already added the components, even for objects further down the file, so
    // their positions are final.
    const auto& comps = tree_->objects[size_t(object)].components;
    const TypeInfo* wanted = nullptr;
    if (!type.empty()) {
        wanted = s_.db.types().find(type);
        if (!wanted || wanted->isAsset) return error = "unknown component type \"" + type + "\"", false;
    }
    for (size_t k = 0; k < comps.size(); ++k) {
        if (wanted && comps[k].type != wanted) continue;
        // The tree holds only descriptions of components, so the class check runs on the session's
        // sample of the type. A field without acceptsComponent matches nothing.
        if (field.acceptsComponent && field.acceptsComponent(s_.sample(*comps[k].type))) {
            comp = int(k);
            return true;
        }
        // With a type given, the first component of that type decides; others of the same type
        // would give the same answer. Without one, the search goes on to the first component the
        // field accepts.
        if (wanted) return error = type + " is not the class this field takes", false;
    }
    return error =
               "object \"" + id + "\" has no " + (wanted ? type : std::string("component this field takes")),
           false;
}

bool FileCompiler::templateRef(const std::string& name, FieldValue& out, std::string& error) {
    auto t = s_.findTemplate(name);
    // The session has recorded the real fault, so the error is emptied. readFieldValue passes that
    // on, and fail then adds this place to neededBy instead of reporting a second fault.
    if (!t) return error.clear(), false;
    // A template may refer to one still being compiled, even itself, as when an enemy spawns
    // copies of its own kind. Such a reference goes into weakTmpl instead of tmpl. A data asset
    // can't have one.
    if (t->ready)
        out.tmpl = t;
    else if (kind_ == Kind::Asset)
        return error = "template \"" + name + "\" is still being read (a circle)", false;
    else
        out.weakTmpl = t;
    return true;
}

bool FileCompiler::asset(const std::string& name, const FieldType& field, FieldValue& out,
                         std::string& error) {
    // Tested before findAsset, so an asset that leads back to one still loading is stopped here.
    if (s_.assetLoading(name) && kind_ == Kind::Asset)
        return error = "data asset \"" + name + "\" refers back to itself (a circle)", false;
    auto a = s_.findAsset(name);
    if (!a) return error.clear(), false;
    if (field.acceptsAsset && !field.acceptsAsset(a.get()))
        return error = "data asset \"" + name + "\" is not of the class this field takes", false;
    // Happens when an asset names a template whose fields name that asset again. The template's
    // compiler is not of Kind::Asset, so it passes the test above and keeps the unfinished asset
    // in weakAsset.
    if (s_.assetLoading(name))
        out.weakAsset = a;
    else
        out.asset = a;
    return true;
}

bool FileCompiler::material(const std::string& name, FieldValue& out, std::string& error) {
    // Unlike templates and assets, a missing material is reported through `error`, so it is passed
    // on as this file's own fault.
    out.material = s_.db.material(name, error);
    return out.material != nullptr;
}

int FileCompiler::layer(const std::string& name) {
    return s_.db.layerByName(name);
}

} // namespace bramble
