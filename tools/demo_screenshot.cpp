// Writes the demo scene's picture: demo_screenshot [out.png] (default docs/images/demo.png).
#include "platform/ui/DemoScreenshot.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : "docs/images/demo.png";
    std::string error;
    if (!bramble::writeDemoScreenshot(path, error)) {
        std::fprintf(stderr, "demo_screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
