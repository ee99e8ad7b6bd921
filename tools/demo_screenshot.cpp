// Writes the demo scene's picture, every kind of interface element on a test panel: demo_screenshot OUT.png
#include "platform/ui/DemoScreenshot.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_screenshot OUT.png\n");
        return 2;
    }
    std::string path = argv[1];
    std::string error;
    if (!bramble::writeDemoScreenshot(path, error)) {
        std::fprintf(stderr, "demo_screenshot: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
