/*
 * Finds materials by name, reading a JSON file on first use and sharing the result through cache_
 * afterwards. byName() looks in the cache, then on disk, then among the built-ins; parse() checks
 * each recognised entry and gives up at the first bad one, so no half-read material gets out.
 * sharedCopy() keeps a separate table of clones, keyed by source address and tag, whose entries
 * are valid only while their source lives.
 */
#include "platform/render/MaterialLibrary.h"

#include "platform/core/AssetPath.h"
#include "platform/core/Log.h"
#include "platform/core/PlatformOptions.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bramble {

namespace {

using json = nlohmann::json;

// Only plain relative names: a file may not reach outside the asset folder.
bool safeRelative(const std::string& path) {
    return isPathInsideFolder(path);
}

// Accepts a hex string only when `color` is set, otherwise an array of three or four numbers. On
// failure `out` is left untouched.
bool readVec4(const json& v, glm::vec4& out, bool color) {
    if (v.is_string() && color) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned value = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            char c = s[i];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return false;
            value = value * 16 + unsigned(d);
        }
        // Six digits get an opaque alpha byte, so both forms unpack alike: "#ff8000" becomes
        // 0xff8000ff and then about (1, 0.5, 0, 1).
        if (s.size() == 7) value = (value << 8) | 0xffu;
        out = glm::vec4(float((value >> 24) & 0xff), float((value >> 16) & 0xff), float((value >> 8) & 0xff),
                        float(value & 0xff)) /
              255.0f;
        return true;
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    for (auto& e : v)
        if (!e.is_number()) return false;
    // A missing fourth number reads as 1 for vectors too, not just for a colour's alpha.
    out = glm::vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                    v.size() == 4 ? v[3].get<float>() : 1.0f);
    return true;
}

MaterialRef builtIn(const std::string& name) {
    if (name == "Default") return std::make_shared<Material>("Lit", name);
    if (name == "Unlit") return std::make_shared<Material>("Unlit", name);
    return nullptr;
}

} // namespace

std::string renderAssetDir(const PlatformOptions& options) {
    if (!options.assetDir.empty()) return options.assetDir;
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("BRAMBLE_ASSETS"); env && *env) return env;
    return BRAMBLE_RENDER_ASSETS;
}

MaterialLibrary::MaterialLibrary(std::string assetDir) : dir_(std::move(assetDir)) {}

void MaterialLibrary::add(const std::string& name, MaterialRef m) {
    // A material that already has a name keeps it, and is still found under the name given here.
    if (m && m->name.empty()) m->name = name;
    cache_[name] = std::move(m);
}

MaterialRef MaterialLibrary::sharedCopy(const MaterialRef& source, const std::string& tag) {
    if (!source) return nullptr;
    // Indexing inserts an empty entry when the pair is new; its source counts as expired, so it
    // falls through to the code below.
    Copy& c = copies_[{source.get(), tag}];
    // The address alone proves nothing, as a new material may reuse a dead one's; the weak pointer
    // must still lead to this very source.
    if (c.copy && c.source.lock() == source) return c.copy;
    // Making a new copy is also when the copies of dead sources are dropped. This can erase the
    // entry `c` refers to, so `c` must not be used afterwards and the entry is looked up again.
    std::erase_if(copies_, [](const auto& entry) { return entry.second.source.expired(); });
    Copy& fresh = copies_[{source.get(), tag}];
    fresh.source = source;
    // The clone is a snapshot: later writes to the source don't reach it, and a caller's writes to
    // the clone are seen by all who share the tag.
    fresh.copy = source->clone();
    fresh.copy->name += " (" + tag + ")";
    return fresh.copy;
}

MaterialRef MaterialLibrary::byName(const std::string& name) {
    std::string error;
    auto m = byName(name, error);
    if (!m) Log::error(error);
    return m;
}

MaterialRef MaterialLibrary::byName(const std::string& name, std::string& error) {
    // The cache comes before the name check, so materials given to add() may have names that would
    // not do as file names.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    if (!safeRelative(name)) {
        error = "material \"" + name + "\": not a material name";
        return nullptr;
    }
    std::string file = "materials/" + name + ".json";
    std::ifstream in(std::filesystem::path(dir_) / file);
    MaterialRef m;
    if (in) {
        std::stringstream text;
        text << in.rdbuf();
        m = parse(text.str(), file, error);
        if (!m) return nullptr;
        // The name asked for becomes the material's name, whatever the JSON holds.
        m->name = name;
    } else if (!(m = builtIn(name))) {
        error = "material \"" + name + "\": no file " + file;
        return nullptr;
    }
    // Only successes are cached; a failed name is read again on the next request.
    cache_[name] = m;
    return m;
}

MaterialRef MaterialLibrary::parse(std::string_view text, const std::string& fileName,
                                   std::string& error) const {
    // With exceptions turned off, bad syntax comes back as a discarded value, tested below.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = fileName + ": not a JSON object";
        return nullptr;
    }
    auto fail = [&](const std::string& what) {
        error = fileName + ": " + what;
        return nullptr;
    };
    // Starts from the constructor's "Lit" shader, so every key in the file is optional.
    auto m = std::make_shared<Material>();
    if (j.contains("shader")) {
        // A shader name becomes a file name under shaders/: it may not leave the asset folder.
        if (!j["shader"].is_string() || !safeRelative(j["shader"].get<std::string>()))
            return fail("\"shader\" must be a shader name inside the asset folder");
        m->shader = j["shader"].get<std::string>();
    }
    for (const char* flag : {"transparent", "twoSided"}) {
        if (!j.contains(flag)) continue;
        if (!j[flag].is_boolean()) return fail(std::string("\"") + flag + "\" must be true or false");
        (std::string(flag) == "transparent" ? m->transparent : m->twoSided) = j[flag].get<bool>();
    }
    // Sections are read in this order into one set of properties, so a name listed under both
    // "colors" and "floats" ends up as the float.
    for (auto& [section, kind] :
         {std::pair{"colors", Material::Kind::Color}, std::pair{"vectors", Material::Kind::Vector},
          std::pair{"floats", Material::Kind::Float}, std::pair{"textures", Material::Kind::Texture}}) {
        if (!j.contains(section)) continue;
        const json& s = j[section];
        if (!s.is_object()) return fail(std::string("\"") + section + "\" must be an object");
        for (auto& [key, v] : s.items()) {
            std::string where = std::string(section) + "." + key;
            glm::vec4 value;
            switch (kind) {
            case Material::Kind::Color:
                if (!readVec4(v, value, true))
                    return fail(where + ": expected [r, g, b(, a)] or \"#rrggbb(aa)\"");
                m->setColor(key, Color(value));
                break;
            case Material::Kind::Vector:
                if (!readVec4(v, value, false)) return fail(where + ": expected [x, y, z(, w)]");
                m->setVector(key, value);
                break;
            case Material::Kind::Float:
                // The range is checked as a double before narrowing: 1e39 is a finite double but
                // too large for a float.
                if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > FLT_MAX)
                    return fail(where + ": expected a number in float range");
                m->setFloat(key, float(v.get<double>()));
                break;
            case Material::Kind::Texture: {
                if (!v.is_string() || !safeRelative(v.get<std::string>()))
                    return fail(where + ": expected a file path inside the asset folder");
                std::string texError;
                // Textures load during parsing, so an unreadable image fails the whole material,
                // with the property named in the message.
                auto t =
                    Texture::load((std::filesystem::path(dir_) / v.get<std::string>()).string(), texError);
                if (!t) return fail(where + ": " + texError);
                m->setTexture(key, t);
                break;
            }
            }
        }
    }
    return m;
}

} // namespace bramble
