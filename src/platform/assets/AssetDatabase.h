#pragma once
#include "platform/core/Template.h"
#include "platform/core/Values.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Scene;
class TypeRegistry;
class World;
class FileTemplate;
struct LoadSession;

// Reads the content folder: scenes, templates (assets/templates/<Name>.json), data assets
// (assets/data/<Name>.json) and material references. Parsed templates and data assets are cached by
// name; a template is turned into a pre-resolved form once, so copies are built without JSON.
// A bad file is refused whole with one message naming the file, the object path and the field.
// installAssets() makes one per world (World::service<AssetDatabase>()) and sets it as the world's
// scene file loader.
class AssetDatabase {
  public:
    using MaterialResolver = std::function<MaterialRef(const std::string& name, std::string& error)>;

    explicit AssetDatabase(std::string assetDir, const TypeRegistry* types = nullptr); // null: global
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    const std::string& assetDir() const { return dir_; }
    const TypeRegistry& types() const { return *types_; }

    // Sets this database as `world`'s scene file loader.
    void attach(World& world);

    // Builds a scene file into `scene` (not live yet). On failure nothing is left in the scene.
    bool loadScene(Scene& scene, const std::string& path, std::string& error);
    // The same from text; `fileName` names it in messages (tests, fuzzing, tools).
    bool loadSceneText(Scene& scene, std::string_view text, const std::string& fileName, std::string& error);

    // A template by name (assets/templates/<name>.json), loaded on first use. Empty, with an error in
    // the log, when the file is missing or bad; the error variant returns the message instead.
    TemplateRef templateByName(std::string_view name);
    TemplateRef loadTemplate(std::string_view name, std::string& error);

    // A data asset by name (assets/data/<name>.json), loaded on first use; empty (error logged) when
    // missing, bad, or not of class T.
    template <class T> AssetRef<T> asset(std::string_view name) {
        std::string error;
        auto a = std::dynamic_pointer_cast<T>(loadAsset(name, error));
        if (!a && error.empty()) error = "data asset " + std::string(name) + " is not of the expected class";
        if (!a) logError(error);
        return a;
    }
    std::shared_ptr<DataAsset> loadAsset(std::string_view name, std::string& error);

    // Materials are the renderer's: it registers how a name becomes a material.
    void setMaterialResolver(MaterialResolver r) { materialResolver_ = std::move(r); }
    MaterialRef material(const std::string& name, std::string& error) const;

    // Layer names from assets/project.json ("layers"); "Default" is layer 0 unless renamed.
    int layerByName(std::string_view name) const; // -1 when unknown
    const std::vector<std::string>& layerNames() const { return layers_; }
    void setLayerNames(std::vector<std::string> names) { layers_ = std::move(names); }

    // Forgets cached templates and data assets (live objects keep what they hold).
    void clearCache();

  private:
    friend struct LoadSession;
    void readProject();
    void logError(const std::string& e) const;

    std::string dir_;
    const TypeRegistry* types_;
    MaterialResolver materialResolver_;
    std::vector<std::string> layers_;
    std::map<std::string, std::shared_ptr<FileTemplate>, std::less<>> templates_;
    std::map<std::string, std::shared_ptr<DataAsset>, std::less<>> assets_;
};

// The asset folder a world uses: `configured` when set, else $BRAMBLE_ASSETS, else the build's folder.
std::string resolveAssetDir(const std::string& configured);

// A Markdown table of every registered component and data-asset class with its fields, kinds and
// defaults (read from the declarations and a default-made object of each class).
std::string describeTypes(const TypeRegistry& types);

} // namespace bramble
