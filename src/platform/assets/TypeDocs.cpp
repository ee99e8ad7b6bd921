/*
 * Writes a Markdown section for each registered type, with a table of its fields, their kinds and
 * their defaults. The defaults aren't stored anywhere: describeTypes makes a fresh instance, asks
 * each field for the address of its member, and valueText reads that address according to the
 * field's kind. kindName and baseKindName call each other to spell out lists.
 */
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"

#include <cstdio>

namespace bramble {

namespace {

std::string number(float f) {
    char buf[32];
    // %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 100000 stays as
    // it is, and 1000000 becomes "1e+06".
    std::snprintf(buf, sizeof buf, "%g", double(f));
    return buf;
}

// Declared ahead because kindName calls it, and it calls kindName back for the element of a list.
std::string baseKindName(const FieldType& t);

// The kind, and the range of values a number setting takes: "int, from 0 to 100000".
std::string kindName(const FieldType& t) {
    std::string name = baseKindName(t);
    return t.range ? name + ", " + t.range->describe() : name;
}

std::string baseKindName(const FieldType& t) {
    switch (t.kind) {
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::Text:
        return "text";
    case FieldKind::Vec2:
        return "vector [x, y]";
    case FieldKind::Vec3:
        return "vector [x, y, z]";
    case FieldKind::Vec4:
        return "vector [x, y, z, w]";
    case FieldKind::Color:
        return "colour";
    case FieldKind::Quat:
        return "rotation";
    case FieldKind::Enum: {
        std::string s = "enum:";
        // The first name brings the space after the colon and later ones bring a comma, so names A
        // and B give "enum: A, B".
        for (size_t i = 0; i < t.enumNames.size(); ++i)
            s += (i ? ", " : " ") + t.enumNames[i];
        return s;
    }
    case FieldKind::LayerMask:
        return "layer mask";
    case FieldKind::ObjectRef:
        return "object reference";
    case FieldKind::ComponentRef:
        return "component reference";
    case FieldKind::TemplateRef:
        return "template";
    case FieldKind::AssetRef:
        return "data asset";
    case FieldKind::MaterialRef:
        return "material";
    case FieldKind::List:
        // Going through kindName keeps the element's range: "list of int, from 0 to 100000".
        return "list of " + kindName(*t.element);
    }
    return "?";
}

// Reads n floats in a row from v, so callers pass the address of the first member of a type that
// holds its floats side by side.
std::string vec(const float* v, int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? ", " : "") + number(v[i]);
    return s + "]";
}

// p must point to a live value of the type that t.kind stands for, since the casts check nothing.
std::string valueText(const FieldType& t, const void* p) {
    switch (t.kind) {
    case FieldKind::Bool:
        return *static_cast<const bool*>(p) ? "true" : "false";
    case FieldKind::Int:
        return std::to_string(*static_cast<const int*>(p));
    case FieldKind::Float:
        return number(*static_cast<const float*>(p));
    case FieldKind::Text:
        return "\"" + *static_cast<const std::string*>(p) + "\"";
    case FieldKind::Vec2:
        return vec(&static_cast<const glm::vec2*>(p)->x, 2);
    case FieldKind::Vec3:
        return vec(&static_cast<const glm::vec3*>(p)->x, 3);
    case FieldKind::Vec4:
        return vec(&static_cast<const glm::vec4*>(p)->x, 4);
    case FieldKind::Color:
        return vec(&static_cast<const Color*>(p)->r, 4);
    case FieldKind::Quat: {
        auto q = *static_cast<const glm::quat*>(p);
        float v[4] = {q.x, q.y, q.z, q.w};
        // The constructor takes w first, so this compares with the identity rotation, which is
        // shown as "none". Other rotations are printed in x, y, z, w order.
        return q == glm::quat(1, 0, 0, 0) ? "none" : vec(v, 4);
    }
    case FieldKind::Enum: {
        int v = t.getEnum(p);
        // A value with no name is printed as a number: with two names, 1 gives the second name and
        // 2 gives "2". The test for negatives must come before the cast to size_t.
        return v >= 0 && size_t(v) < t.enumNames.size() ? t.enumNames[size_t(v)] : std::to_string(v);
    }
    case FieldKind::LayerMask:
        return std::to_string(static_cast<const LayerMask*>(p)->bits);
    case FieldKind::List: {
        // Only the length of a list is shown, not its items: "[]", "1 item" or "2 items".
        size_t n = t.listSize(p);
        return n == 0 ? "[]" : std::to_string(n) + (n == 1 ? " item" : " items");
    }
    default:
        return "none"; // references start empty
    }
}

} // namespace

std::string describeTypes(const TypeRegistry& types) {
    std::string out;
    for (const auto& [name, info] : types.all()) {
        // Both owners are declared outside the branches because self points to the object they
        // hold and is read further down, while the rows are written.
        std::unique_ptr<Component> comp;
        std::shared_ptr<DataAsset> asset;
        void* self = nullptr;
        if (info.isAsset && info.createAsset) {
            asset = info.createAsset();
            self = info.assetSelf(asset.get());
        } else if (info.createComponent) {
            comp = info.createComponent();
            self = info.componentSelf(comp.get());
        }
        out += "### " + name + (info.isAsset ? " (data asset)\n\n" : "\n\n");
        if (info.fields.empty()) {
            out += "No designer settings.\n\n";
            continue;
        }
        out += "| field | kind | default |\n|---|---|---|\n";
        for (const auto& f : info.fields) {
            // "?" stands for a type that has no factory to make an instance from.
            std::string def = self ? valueText(f.type, f.member(self)) : "?";
            out += "| " + f.name + " | " + kindName(f.type) + " | " + def + " |\n";
        }
        out += "\n";
    }
    return out;
}

} // namespace bramble
