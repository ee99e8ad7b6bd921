/*
 * Turns single JSON values into typed field values, and explains a refusal in words a level
 * designer can act on. readFieldValue picks a case by the field's declared kind, lets a small
 * reader check and convert the JSON, and calls itself for list elements. Names of objects,
 * components, templates, assets, materials and layers go to the ReferenceResolver, so nothing here
 * knows about the file being read. A reader returns false on failure, and its output may then be
 * partly written, so callers must drop it. The functions keep no state between calls.
 */
#include "platform/assets/FieldReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

namespace bramble {

using nlohmann::json;

// The texts are string literals, so callers may keep the pointer. They are worded to follow "got"
// in a message, as in "expected text, got a list".
const char* describeJson(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "true/false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return "a number";
    case json::value_t::string:
        return "text";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    default:
        return "an unreadable value";
    }
}

namespace {

// `what` is put in unchanged, so it needs its own article: "a list", not "list".
std::string expected(const char* what, const json& j) {
    return std::string("expected ") + what + ", got " + describeJson(j);
}

// A number as a designer would write it: 1e300, not 1e+300.
std::string numberText(const json& j) {
    // dump() writes 1e-7 as "1e-07". The split gives mantissa "1" and exponent "-07"; the sign is
    // remembered and cut off, the leading zero goes, and the result is "1e-7".
    std::string s = j.dump();
    if (size_t e = s.find_first_of("eE"); e != std::string::npos) {
        std::string mantissa = s.substr(0, e), exponent = s.substr(e + 1);
        bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.erase(0, 1);
        // The min keeps the last digit when the exponent is all zeros, since find_first_not_of
        // then returns npos and would erase everything.
        exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
        s = mantissa + "e" + (negative ? "-" : "") + exponent;
    }
    return s;
}

// Why `j` isn't a value of a number type: too large for it, or not a number at all.
std::string numberError(const json& j, const char* type, const char* what) {
    // Only correct once the caller has ruled out other faults of a number, such as a fraction
    // where a whole number is wanted; readFieldValue does that for Int.
    if (j.is_number()) return numberText(j) + " is out of range for " + type;
    return expected(what, j);
}

template <class N> bool inRange(const FieldType& t, N v, std::string& error) {
    // A field without a range takes any value. The comparison is made in double, which holds every
    // int and float exactly.
    if (!t.range || t.range->contains(double(v))) return true;
    char text[32];
    // `v` is formatted in its own type. As a float, 0.1 prints as "0.1"; widened to double first,
    // it would print as 0.10000000149011612.
    auto [end, ec] = std::to_chars(text, text + sizeof text, v); // shortest form: 0.5, not 0.500000
    error = std::string(text, ec == std::errc() ? end : text) + " is outside this setting's range (" +
            t.range->describe() + ")";
    return false;
}

} // namespace

bool readFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    // The size check has to come before the cast, because converting a double beyond float's range
    // is undefined. 1e300 is refused here, while a tiny value such as 1e-300 passes and becomes 0.
    // On failure `out` keeps its old value, which readProps relies on when it tries a scale as one
    // number first.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = float(d);
    return true;
}

namespace {

bool readInt(const json& j, int& out) {
    // Unsigned has to be tested first: is_number_integer() is also true for unsigned values, and
    // reading 18446744073709551615 as int64_t would give -1, which would pass the range check
    // below.
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u > uint64_t(INT_MAX)) return false;
        out = int(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto i = j.get<int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = int(i);
        return true;
    }
    if (j.is_number_float()) { // 3.0 is fine, 3.5 is not
        double d = j.get<double>();
        // The limits are compared as doubles before the cast, so 2147483648.0 is refused rather
        // than converted out of range.
        if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX) return false;
        out = int(d);
        return true;
    }
    return false;
}

// `n` must be at most 4, the size of `out`. Components from `n` on are left alone, so callers set
// their defaults first; readColor uses this to keep alpha at 1 for a three-number list.
bool readFloats(const json& j, size_t n, glm::vec4& out) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!readFloat(j[i], out[int(i)])) return false;
    return true;
}

// n numbers, each a float inside the field's range.
bool readVector(const FieldType& t, const json& j, size_t n, const char* what, glm::vec4& out,
                std::string& error) {
    // The assignment binds tighter than the comma, so this sets `error` and then returns false.
    // The same form is used throughout the file.
    if (!j.is_array() || j.size() != n) return error = expected(what, j), false;
    for (size_t i = 0; i < n; ++i) {
        // A bad element is described by itself: [1, "a"] for a Vec2 gives "expected [x, y], got
        // text", and [1, 1e300] gives "1e300 is out of range for a float". readFloats, in
        // contrast, only reports that something failed.
        if (!readFloat(j[i], out[int(i)])) return error = numberError(j[i], "a float", what), false;
        if (!inRange(t, out[int(i)], error)) return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readColor(const json& j, glm::vec4& out, std::string& error) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // The length is checked before s[0] is read, so empty text is refused without touching a
        // character.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            error = "a colour in text is \"#RRGGBB\" or \"#RRGGBBAA\"";
            return false;
        }
        out = {0, 0, 0, 1};
        // Each pair of digits is one component. "#FF8000" has (7 - 1) / 2 = 3 pairs: FF gives 1,
        // 80 gives 8 * 16 + 0 = 128 and so about 0.502, and 00 gives 0. Alpha keeps the 1 set
        // above unless a fourth pair replaces it.
        for (size_t k = 0; k < (s.size() - 1) / 2; ++k) {
            int hi = hexDigit(s[1 + 2 * k]), lo = hexDigit(s[2 + 2 * k]);
            if (hi < 0 || lo < 0) {
                error = "\"" + s + "\" is not a hexadecimal colour";
                return false;
            }
            out[int(k)] = float(hi * 16 + lo) / 255.0f;
        }
        return true;
    }
    out = {0, 0, 0, 1};
    if (!j.is_array() || (j.size() != 3 && j.size() != 4) || !readFloats(j, j.size(), out)) {
        error = expected("a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB\")", j);
        return false;
    }
    // Needed only for lists, as a pair of hex digits can't leave 0 to 1. All four components can
    // be checked because a missing alpha is already 1.
    for (int k = 0; k < 4; ++k)
        if (out[k] < 0 || out[k] > 1) {
            error = "colour components go from 0 to 1";
            return false;
        }
    return true;
}

// A reference object: exactly one `key` (a string) plus the keys in `extra`.
bool refName(const json& j, const char* key, std::string& name, std::string& error,
             std::initializer_list<const char*> extra = {}) {
    // Plain text stands for the whole object, so "Lamp" means the same as {"template": "Lamp"}.
    // Object and component references don't get this short form: their cases in readFieldValue
    // insist on an object before calling here.
    if (j.is_string()) {
        name = j.get<std::string>();
        return true;
    }
    // For anything but an object `it` is end(), and the test below stops there before it looks at
    // the value.
    auto it = j.is_object() ? j.find(key) : j.end();
    if (it == j.end() || !it->is_string()) {
        error = std::string("expected {\"") + key + "\": \"Name\"}, got " + describeJson(j);
        return false;
    }
    // Keys in `extra` are let through with any value; the caller has to check what they hold, as
    // the ComponentRef case does for "component".
    for (auto& [k, v] : j.items()) {
        bool known = k == key;
        for (auto* e : extra)
            known = known || k == e;
        if (!known) {
            error = "unknown key \"" + k + "\" in a reference";
            return false;
        }
    }
    name = it->get<std::string>();
    return true;
}

} // namespace

// `deg` holds the angles about x, y and z in that order, whatever the order in which they are
// applied. (0, 90, 0) gives a quaternion with y and w both near 0.707. Normalizing removes the
// rounding error of the two products.
glm::quat eulerDegrees(const glm::vec3& deg) {
    glm::vec3 r = glm::radians(deg);
    // Roll about Z first, then pitch about X, then yaw about Y.
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

bool readVec3(const json& j, glm::vec3& out, std::string& error) {
    glm::vec4 v{0};
    if (!readFloats(j, 3, v)) {
        error = expected("[x, y, z]", j);
        return false;
    }
    // Copied only after all three numbers were read, so `out` is untouched on failure.
    out = glm::vec3(v);
    return true;
}

bool readEuler(const json& j, glm::quat& out, std::string& error) {
    glm::vec3 deg;
    if (!readVec3(j, deg, error)) {
        // Replaces the message from readVec3, which doesn't mention degrees.
        error = expected("Euler angles in degrees [x, y, z]", j);
        return false;
    }
    out = eulerDegrees(deg);
    return true;
}

bool readFieldValue(const FieldType& t, const json& j, FieldValue& out, ReferenceResolver& refs,
                    std::string& label, std::string& error) {
    // Set before anything can return, so a null reference still yields a value of the right kind.
    out.kind = t.kind;
    switch (t.kind) {
    case FieldKind::Bool:
        if (!j.is_boolean()) return error = expected("true or false", j), false;
        out.b = j.get<bool>();
        return true;
    case FieldKind::Int:
        if (!readInt(j, out.i)) {
            // A fraction needs its own message: numberError would claim that 3.5 is out of range.
            bool fraction = j.is_number_float() && std::isfinite(j.get<double>()) &&
                            j.get<double>() != std::floor(j.get<double>());
            return error = fraction ? expected("a whole number", j)
                                    : numberError(j, "a whole number", "a whole number"),
                   false;
        }
        return inRange(t, out.i, error);
    case FieldKind::Float:
        if (!readFloat(j, out.f)) return error = numberError(j, "a float", "a number"), false;
        return inRange(t, out.f, error);
    case FieldKind::Text:
        if (!j.is_string()) return error = expected("text", j), false;
        out.text = j.get<std::string>();
        return true;
    case FieldKind::Vec2:
        return readVector(t, j, 2, "[x, y]", out.v, error);
    case FieldKind::Vec3:
        return readVector(t, j, 3, "[x, y, z]", out.v, error);
    case FieldKind::Vec4:
        return readVector(t, j, 4, "[x, y, z, w]", out.v, error);
    case FieldKind::Color:
        return readColor(j, out.v, error);
    case FieldKind::Quat: {
        glm::quat q;
        // The length picks the form: four numbers are a quaternion, anything else has to be three
        // Euler angles.
        if (j.is_array() && j.size() == 4) {
            glm::vec4 v{0};
            // dot(v, v) is the squared length, so lengths below about 1e-6 are refused;
            // normalizing them would divide by zero or magnify noise.
            if (!readFloats(j, 4, v) || glm::dot(v, v) < 1e-12f)
                return error = "a rotation of four numbers is a quaternion [x, y, z, w] of non-zero length",
                       false;
            // glm's constructor takes w first, while the file and `out.v` keep it last.
            q = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
        } else if (!readEuler(j, q, error)) {
            return false;
        }
        out.v = {q.x, q.y, q.z, q.w};
        return true;
    }
    case FieldKind::Enum: {
        if (!j.is_string()) return error = expected("the name of a value", j), false;
        const auto& s = j.get_ref<const std::string&>();
        // The value is stored as a position in enumNames, and the comparison is case-sensitive.
        for (size_t k = 0; k < t.enumNames.size(); ++k)
            if (t.enumNames[k] == s) return out.i = int(k), true;
        error = "\"" + s + "\" is not one of";
        for (auto& n : t.enumNames)
            error += " " + n;
        return false;
    }
    case FieldKind::LayerMask: {
        // A plain number is the mask itself, not a layer: 5 means layers 0 and 2, the same as the
        // list [0, 2]. A negative or larger number falls through to the message below.
        if (j.is_number_unsigned() && j.get<uint64_t>() <= 0xffffffffull)
            return out.bits = uint32_t(j.get<uint64_t>()), true;
        if (!j.is_array()) return error = expected("a list of layer names or a number", j), false;
        out.bits = 0;
        for (auto& e : j) {
            int layer = -1;
            if (e.is_string()) {
                layer = refs.layer(e.get<std::string>());
                if (layer < 0) return error = "no layer is named \"" + e.get<std::string>() + "\"", false;
            } else if (!readInt(e, layer) || layer < 0 || layer > 31) {
                return error = "a layer is a name or a number from 0 to 31", false;
            }
            // Naming a layer twice changes nothing, and an empty list leaves the mask at 0.
            out.bits |= 1u << layer;
        }
        return true;
    }
    case FieldKind::ObjectRef: {
        // -1 stands for no object, which is what null gives.
        out.i = -1;
        if (j.is_null()) return true;
        std::string id;
        if (!j.is_object()) return error = expected("{\"ref\": \"id\"} or null", j), false;
        return refName(j, "ref", id, error) && refs.object(id, out.i, error);
    }
    case FieldKind::ComponentRef: {
        out.i = out.component = -1;
        if (j.is_null()) return true;
        std::string id;
        if (!j.is_object())
            return error = expected("{\"ref\": \"id\", \"component\": \"Type\"} or null", j), false;
        if (!refName(j, "ref", id, error, {"component"})) return false;
        // Stays empty when the file names no component type; the resolver then chooses by what the
        // field accepts.
        std::string type;
        if (auto it = j.find("component"); it != j.end()) {
            if (!it->is_string()) return error = "\"component\" names a component type", false;
            type = it->get<std::string>();
        }
        return refs.component(id, type, t, out.i, out.component, error);
    }
    case FieldKind::TemplateRef: {
        if (j.is_null()) return true;
        std::string name;
        return refName(j, "template", name, error) && refs.templateRef(name, out, error);
    }
    case FieldKind::AssetRef: {
        if (j.is_null()) return true;
        std::string name;
        return refName(j, "asset", name, error) && refs.asset(name, t, out, error);
    }
    case FieldKind::MaterialRef: {
        if (j.is_null()) return true;
        std::string name;
        return refName(j, "material", name, error) && refs.material(name, out, error);
    }
    case FieldKind::List: {
        if (!j.is_array()) return error = expected("a list", j), false;
        // Sized up front so that each element is read into its own slot. How deep this recursion
        // goes depends on the declared element types, not on the nesting in the file.
        out.list.resize(j.size());
        size_t at = label.size(); // inner positions go after outer ones: "grid[1][2]"
        for (size_t k = 0; k < j.size(); ++k)
            if (!readFieldValue(*t.element, j[k], out.list[k], refs, label, error)) {
                // `at` was taken before the inner call changed the label. For "grid" it is 4: the
                // inner list first makes "grid[2]", then the outer one inserts "[1]" at 4 and gets
                // "grid[1][2]". Appending would reverse the positions.
                label.insert(at, "[" + std::to_string(k) + "]");
                return false;
            }
        return true;
    }
    }
    // Reached only by a kind without a case above, since the handled cases all return inside the
    // switch.
    error = "this kind of field can't be read from a file";
    return false;
}

} // namespace bramble
