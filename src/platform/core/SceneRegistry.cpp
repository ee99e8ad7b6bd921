#include "platform/core/SceneRegistry.h"

#include "platform/core/AssetPath.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace bramble {

std::optional<std::string> SceneRegistry::loadList(const std::string& file) {
    std::ifstream in(file);
    if (!in) return file + ": cannot be read";
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return file + ": not a scene list (expected {\"scenes\": [...]})";
    // Like every content file: a list from a newer game is refused rather than misread.
    if (auto v = j.find("version"); v != j.end()) {
        if (!v->is_number_integer()) return file + ": version: the format version is a whole number";
        if (v->get<int64_t>() > 1)
            return file + ": version: format version " + v->dump() + " is newer than this game reads (1)";
    }
    std::vector<Entry> entries;
    auto dir = std::filesystem::path(file).parent_path();
    for (auto& s : j["scenes"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("path") ||
            !s["path"].is_string())
            return file + ": scene " + std::to_string(entries.size()) + " needs a \"name\" and a \"path\"";
        // Names become file names too (the autoplay bot's pictures).
        if (!isPlainFileName(s["name"].get<std::string>()))
            return file + ": scene " + std::to_string(entries.size()) + ": the name " + s["name"].dump() +
                   " is not a plain name (no '/', '\\', ':', \"..\" or control characters)";
        if (!isPathInsideFolder(s["path"].get<std::string>()))
            return file + ": scene " + std::to_string(entries.size()) + ": the path " + s["path"].dump() +
                   " leaves the folder of the scene list";
        entries.push_back(
            {int(entries.size()), s["name"], (dir / s["path"].get<std::string>()).string(), {}});
    }
    entries_ = std::move(entries);
    return std::nullopt;
}

void SceneRegistry::add(std::string name, std::string path) {
    entries_.push_back({int(entries_.size()), std::move(name), std::move(path), {}});
}

void SceneRegistry::add(std::string name, SceneBuilder builder) {
    entries_.push_back({int(entries_.size()), std::move(name), {}, std::move(builder)});
}

// The first of several equal names wins. The pointer lasts only until the list is changed.
const SceneRegistry::Entry* SceneRegistry::byName(std::string_view name) const {
    for (auto& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

const SceneRegistry::Entry* SceneRegistry::byIndex(int index) const {
    if (index < 0 || index >= int(entries_.size())) return nullptr;
    return &entries_[size_t(index)];
}

} // namespace bramble
