// Bakes a font's distance-field atlas at build time, so that the game needn't at every start:
//   font_bake FONT.ttf OUT.atlas
#include "platform/ui/UiFont.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: font_bake FONT.ttf OUT.atlas\n");
        return 2;
    }
    std::string error;
    auto font = bramble::UiFont::load(argv[1], "font", error);
    if (!font || !font->writeBaked(argv[2], error)) {
        std::fprintf(stderr, "font_bake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
