/*
 * Holds names for 32 layers and a symmetric table of which layers collide, one 32-bit row per
 * layer with one bit for each partner. Everything collides until a pair is cleared, either by
 * setCollides or by the ignore list of a JSON file. Loading reads the names first, because the
 * pairs may refer to them, and fills local copies that replace the members only after the whole
 * text has passed. A failed load thus leaves the earlier settings in force.
 */
#include "platform/physics/PhysicsLayers.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace bramble {

using json = nlohmann::json;

PhysicsLayers::PhysicsLayers() {
    names_[0] = "Default";
    matrix_.fill(0xffffffffu);
}

const std::string& PhysicsLayers::name(int layer) const {
    // Only the low five bits count, so an out-of-range layer wraps instead of reading past the
    // array: 33 gives the name of layer 1.
    return names_[size_t(layer & 31)];
}

int PhysicsLayers::layerIndex(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return int(i);
    return -1;
}

void PhysicsLayers::setName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) names_[size_t(layer)] = std::move(name);
}

LayerMask PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
    uint32_t bits = 0;
    for (auto n : names)
        if (int i = layerIndex(n); i >= 0) bits |= 1u << i;
    return LayerMask(bits);
}

bool PhysicsLayers::collides(int a, int b) const {
    // Unlike name(), an out-of-range layer does not wrap here; it simply collides with nothing.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (matrix_[size_t(a)] >> b) & 1u;
}

void PhysicsLayers::setCollides(int a, int b, bool on) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // Both rows change together, so collides(a, b) equals collides(b, a). Switching off 2 and 5
    // clears bit 5 in row 2 and bit 2 in row 5.
    auto set = [&](int x, int y) {
        if (on)
            matrix_[size_t(x)] |= 1u << y;
        else
            matrix_[size_t(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
}

bool PhysicsLayers::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": can't be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str(), path, error);
}

bool PhysicsLayers::loadText(std::string_view text, const std::string& fileName, std::string& error) {
    // With exceptions off, bad JSON comes back as a discarded value, which is not an object and so
    // ends in the error below.
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = fileName + ": not a JSON object";
        return false;
    }
    std::array<std::string, 32> names{};
    names[0] = "Default";
    if (auto it = j.find("layers"); it != j.end()) {
        if (!it->is_array() || it->size() > 32) {
            error = fileName + ": \"layers\" must be a list of at most 32 names";
            return false;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            if (e.is_string())
                names[i] = e.get<std::string>();
            else if (e.is_object() && e.contains("name") && e["name"].is_string()) {
                size_t at = i;
                // An object may choose its own slot: {"name": "Seed", "index": 5} in second place
                // names layer 5, not 1. Without an unsigned index it takes its place in the list,
                // and a later entry for the same slot overwrites an earlier one.
                if (e.contains("index") && e["index"].is_number_unsigned()) at = e["index"].get<size_t>();
                if (at >= 32) {
                    error =
                        fileName + ": layer \"" + e["name"].get<std::string>() + "\" has an index over 31";
                    return false;
                }
                names[at] = e["name"].get<std::string>();
            } else if (!e.is_null()) {
                error = fileName + ": layer " + std::to_string(i) + " is neither a name nor null";
                return false;
            }
        }
    }
    std::array<uint32_t, 32> matrix;
    matrix.fill(0xffffffffu);
    auto layerOf = [&](const json& e, int& out) {
        if (e.is_number_unsigned() && e.get<unsigned>() < 32) return out = e.get<int>(), true;
        if (!e.is_string()) return false;
        for (size_t i = 0; i < 32; ++i)
            if (!names[i].empty() && names[i] == e.get<std::string>()) return out = int(i), true;
        return false;
    };
    if (auto m = j.find("collisionMatrix"); m != j.end()) {
        // Without an "ignore" list this ends up equal to m->end(), and all pairs go on colliding.
        auto ignore = m->is_object() ? m->find("ignore") : m->end();
        if (ignore != m->end()) {
            if (!ignore->is_array()) {
                error = fileName + ": \"collisionMatrix.ignore\" must be a list of layer pairs";
                return false;
            }
            for (auto& pair : *ignore) {
                int a = -1, b = -1;
                if (!pair.is_array() || pair.size() != 2 || !layerOf(pair[0], a) || !layerOf(pair[1], b)) {
                    error = fileName +
                            ": collisionMatrix.ignore has a pair that isn't two known layers: " + pair.dump();
                    return false;
                }
                matrix[size_t(a)] &= ~(1u << b);
                matrix[size_t(b)] &= ~(1u << a);
            }
        }
    }
    // Nothing can fail from here on, so names and matrix change together.
    names_ = std::move(names);
    matrix_ = matrix;
    return true;
}

} // namespace bramble
