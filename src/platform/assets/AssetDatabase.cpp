#include "platform/assets/AssetDatabase.h"

#include "platform/assets/FileCompiler.h"
#include "platform/assets/LoadSession.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifndef BRAMBLE_DEFAULT_ASSET_DIR
#define BRAMBLE_DEFAULT_ASSET_DIR "assets"
#endif

namespace bramble {

using nlohmann::json;

std::string resolveAssetDir(const std::string& configured) {
    if (!configured.empty()) return configured;
    // A variable that is set but empty counts as unset, so the build's folder is used.
    if (const char* env = std::getenv("BRAMBLE_ASSETS"); env && *env) return env;
    return BRAMBLE_DEFAULT_ASSET_DIR;
}

AssetDatabase::AssetDatabase(std::string assetDir, const TypeRegistry* types)
    : dir_(std::move(assetDir)), types_(types ? types : &TypeRegistry::global()) {
    // Paths are joined with "/", so "assets//" becomes "assets"; a lone "/" is kept because it
    // names the root.
    while (dir_.size() > 1 && dir_.back() == '/')
        dir_.pop_back();
    readProject();
}

AssetDatabase::~AssetDatabase() = default;

void AssetDatabase::logError(const std::string& e) const {
    Log::error(e);
}

void AssetDatabase::attach(World& world) {
    // The loader keeps a plain pointer to this database, which must therefore outlive any scene
    // load of that world.
    world.setSceneFileLoader([this](Scene& scene, const std::string& path, std::string& error) {
        return loadScene(scene, path, error);
    });
}

void AssetDatabase::readProject() {
    // The physics settings own this file; only its layer names matter here.
    layers_ = {"Default"};
    std::string path = dir_ + "/project.json";
    std::ifstream in(path);
    if (!in) return;
    // With exceptions turned off, malformed JSON yields a value that is not an object, so it ends
    // like a file without "layers": the default names stay.
    json j = json::parse(in, nullptr, false);
    auto layers = j.is_object() ? j.find("layers") : j.end();
    if (layers == j.end()) return;
    if (!layers->is_array()) {
        Log::warning("project.json: \"layers\" is not a list; layers are known by number only");
        return;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < layers->size() && i < 32; ++i) {
        const json& e = (*layers)[i];
        if (e.is_string()) {
            // A plain string takes the number of its position in the list. Skipped entries leave
            // empty names, so later ones keep their numbers.
            if (names.size() <= i) names.resize(i + 1);
            names[i] = e.get<std::string>();
        } else if (e.is_object() && e.contains("name") && e["name"].is_string()) {
            // {"name": "Enemy", "index": 8}
            size_t at = i;
            // If several of these keys are present, the last one in this order wins; with none,
            // the position counts. An index of 8 grows the list to 9 names.
            for (auto* key : {"index", "layer", "number"})
                if (e.contains(key) && e[key].is_number_unsigned()) at = e[key].get<size_t>();
            if (at >= 32) continue;
            if (names.size() <= at) names.resize(at + 1);
            names[at] = e["name"].get<std::string>();
        }
    }
    if (!names.empty()) layers_ = std::move(names);
}

int AssetDatabase::layerByName(std::string_view name) const {
    // Gaps in the numbering are stored as empty names, so an empty query would otherwise match one
    // of them.
    if (name.empty()) return -1;
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return int(i);
    return -1;
}

MaterialRef AssetDatabase::material(const std::string& name, std::string& error) const {
    if (!materialResolver_) {
        error = "material \"" + name + "\" can't be resolved: no material library is installed";
        return nullptr;
    }
    // The resolver's own message is preferred; the general one covers a resolver that returns
    // nothing without saying why.
    std::string why;
    MaterialRef m = materialResolver_(name, why);
    if (!m) error = why.empty() ? "no material named \"" + name + "\"" : why;
    return m;
}

namespace {

// Compiles the whole scene before creating anything, so that a refused file leaves no objects.
bool buildScene(LoadSession& s, const json& doc, const std::string& file, Scene& scene, std::string& error) {
    // Unknown keys refuse the file, so a misspelt "objects" doesn't load as an empty scene. Keys
    // starting with an underscore are let through.
    for (auto& [k, v] : doc.items())
        if (k != "version" && k != "objects" && !(k.size() && k[0] == '_')) {
            s.fail(file, scene.name(), k, "unknown key in a scene file");
            error = s.error->text();
            return false;
        }
    CompiledTree tree;
    auto objects = doc.find("objects");
    // A scene without "objects" is valid and builds nothing.
    if (objects != doc.end() &&
        !FileCompiler(s, FileCompiler::Kind::Scene, file, scene.name()).compileObjects(*objects, tree)) {
        error = s.error->text();
        return false;
    }
    // build() reports no errors, so whatever can be refused has to be refused before this line.
    tree.build(scene, nullptr);
    s.commit();
    return true;
}

} // namespace

bool AssetDatabase::loadScene(Scene& scene, const std::string& path, std::string& error) {
    LoadSession s(*this);
    json doc;
    std::string file = s.displayName(path);
    if (!s.readFile(path, file, doc)) {
        error = s.error->text();
        return false;
    }
    return buildScene(s, doc, file, scene, error);
}

bool AssetDatabase::loadSceneText(Scene& scene, std::string_view text, const std::string& fileName,
                                  std::string& error) {
    LoadSession s(*this);
    json doc;
    if (!s.parse(text, fileName, doc)) {
        error = s.error->text();
        return false;
    }
    return buildScene(s, doc, fileName, scene, error);
}

namespace {

// A template or data asset from the database's `cache`, else found (`find`) by a load of its own that
// reaches the caches only if it succeeds.
template <class Cache, class Find>
typename Cache::mapped_type loadNamed(AssetDatabase& db, const Cache& cache, std::string_view name,
                                      std::string& error, Find find) {
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    LoadSession s(db);
    auto found = find(s, name);
    if (!found) {
        error = s.error->text();
        return nullptr;
    }
    s.commit();
    return found;
}

} // namespace

TemplateRef AssetDatabase::loadTemplate(std::string_view name, std::string& error) {
    return loadNamed(*this, templates_, name, error,
                     [](LoadSession& s, std::string_view n) { return s.findTemplate(n); });
}

TemplateRef AssetDatabase::templateByName(std::string_view name) {
    std::string error;
    auto t = loadTemplate(name, error);
    if (!t) logError(error);
    return t;
}

std::shared_ptr<DataAsset> AssetDatabase::loadAsset(std::string_view name, std::string& error) {
    return loadNamed(*this, assets_, name, error,
                     [](LoadSession& s, std::string_view n) { return s.findAsset(n); });
}

// Later requests read the files again. Templates and assets that others still hold stay alive
// through their shared pointers.
void AssetDatabase::clearCache() {
    templates_.clear();
    assets_.clear();
}

} // namespace bramble
