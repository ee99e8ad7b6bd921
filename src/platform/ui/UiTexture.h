#pragma once
#include <glm/glm.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace bramble {

// A picture for the interface, kept on the CPU so that layout and meshes work with no GL context;
// the renderer uploads it when it first draws it. Rows go bottom-up (row 0 is v = 0).
struct UiTexture {
    std::string name;
    int width = 0, height = 0;
    int channels = 4;            // 4: RGBA; 1: a signed-distance font atlas
    std::vector<uint8_t> pixels; // width * height * channels
    glm::vec4 border{0};         // 9-slice border in texture pixels: left, bottom, right, top
    bool distanceField = false;
    // Tells GPU copies apart: every picture made gets a new one (a replaced picture is a new one).
    uint64_t id = nextId();

    static uint64_t nextId() {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }
};

} // namespace bramble
