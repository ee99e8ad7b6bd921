#pragma once
#include "platform/render/Material.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace bramble {

// The world's materials by name: assets/materials/<name>.json, read on first use and then shared,
// plus the built-in "Default" (white, lit) and "Unlit". Scene files name
// materials through this (installRender registers it with the asset database).
//
// File format:
//   { "shader": "Lit", "transparent": false, "twoSided": false,
//     "colors":   { "_Color": [0.5, 0.8, 0.3, 1], "_EmissionColor": "#000000" },
//     "vectors":  { "_Offset": [0, 0, 0, 0] },
//     "floats":   { "_Gloss": 0.2 },
//     "textures": { "_MainTex": "textures/leaf.png" } }   (paths inside the asset folder)
class MaterialLibrary {
  public:
    explicit MaterialLibrary(std::string assetDir);

    // Null with a message naming the file and the property when the material can't be made.
    MaterialRef byName(const std::string& name, std::string& error);
    MaterialRef byName(const std::string& name);      // logs the error
    void add(const std::string& name, MaterialRef m); // code-made materials, found by name afterwards
    // A copy of `source` shared by every caller that asks with the same tag: renderers that change
    // a material in step (the same colour at the same moment) keep drawing in one batch.
    MaterialRef sharedCopy(const MaterialRef& source, const std::string& tag);

    // Reads material JSON; `fileName` names it in messages.
    MaterialRef parse(std::string_view text, const std::string& fileName, std::string& error) const;
    const std::string& assetDir() const { return dir_; }

  private:
    std::string dir_;
    std::map<std::string, MaterialRef, std::less<>> cache_;
    struct Copy {
        std::weak_ptr<Material> source; // a new material may sit where a dead one was
        MaterialRef copy;
    };
    std::map<std::pair<const Material*, std::string>, Copy> copies_;
};

struct PlatformOptions;
// The folder shaders and materials come from: the options' asset folder, else $BRAMBLE_ASSETS, else
// the source tree's assets/.
std::string renderAssetDir(const PlatformOptions& options);

} // namespace bramble
