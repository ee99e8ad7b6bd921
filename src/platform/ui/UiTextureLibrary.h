#pragma once
#include "platform/ui/UiFont.h"
#include "platform/ui/UiTexture.h"

#include <map>
#include <memory>
#include <string>

namespace bramble {

// Interface pictures by name. Built in: "white", "rounded" (a white rounded rectangle with its
// 9-slice border), "roundedShadow" (its soft blurred shadow), "circle". Any other name is read once
// from <assets>/ui/<name>.png. Fonts: DejaVu Sans, regular and bold, read from the system's font
// folder ($BRAMBLE_FONT_DIR overrides it), baked on first use.
class UiTextureLibrary {
  public:
    explicit UiTextureLibrary(std::string assetDir = {});

    // Null (logged once) when the name is unknown and no file has it.
    const UiTexture* get(const std::string& name);
    void add(UiTexture texture);
    // Null (logged once) when the font file is missing.
    const UiFont* font(bool bold);

    static std::string fontDirectory();

  private:
    std::string assetDir_;
    std::map<std::string, std::unique_ptr<UiTexture>, std::less<>> textures_;
    std::unique_ptr<UiFont> fonts_[2];
    bool fontTried_[2] = {false, false};
};

} // namespace bramble
