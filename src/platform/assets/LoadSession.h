#pragma once
#include "platform/assets/FileTemplate.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class AssetDatabase;
class Component;
struct TypeInfo;

// One message for a refused file: the file, the object path ("Stage1/Enemy 2"), the field, and the
// files that needed it when it was read on behalf of another.
struct LoadError {
    std::string file, path, field, message;
    std::vector<std::string> neededBy;
    std::string text() const;
};

// Everything read while loading one file and what it names. Nothing reaches the database's caches
// unless the whole load succeeds, so a refused file leaves no half-read templates behind.
struct LoadSession {
    explicit LoadSession(AssetDatabase& database) : db(database) {}
    ~LoadSession();

    // Null, with `error` set, when the file is missing or bad.
    std::shared_ptr<FileTemplate> findTemplate(std::string_view name);
    std::shared_ptr<DataAsset> findAsset(std::string_view name);
    bool assetLoading(std::string_view name) const { return assetsLoading.contains(name); }
    // A default-made component of `type`, to check what a reference field may hold.
    const Component* sample(const TypeInfo& type);
    // Reads a file's JSON and checks its format version; false with `error` set.
    bool parse(std::string_view text, const std::string& file, nlohmann::json& out);
    bool readFile(const std::string& path, const std::string& file, nlohmann::json& out);
    std::string displayName(const std::string& path) const; // relative to the asset folder
    void fail(std::string file, std::string path, std::string field, std::string message);
    void commit();

    AssetDatabase& db;
    std::optional<LoadError> error;
    std::map<std::string, std::shared_ptr<FileTemplate>, std::less<>> templates;
    std::map<std::string, std::shared_ptr<DataAsset>, std::less<>> assets;
    std::set<std::string, std::less<>> assetsLoading;
    std::map<const TypeInfo*, std::unique_ptr<Component>> samples;
    int depth = 0; // files being read inside other files
};

// Whether a template or data-asset name is safe to turn into a path below the asset folder.
bool validAssetName(std::string_view name);

} // namespace bramble
