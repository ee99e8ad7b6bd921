// The page's home-screen icons, drawn by the game's own renderer offscreen: a seed with a vine
// climbing out of it over the game's sky, kept inside the middle 80 % so that a phone may cut it
// to any shape. Writes icon-192.png, icon-512.png, apple-touch-icon.png (180) and favicon.ico (32).
//   app_icon ASSETDIR OUTDIR     (app/web holds the committed ones)
#include "ScreenshotWorld.h"
#include "VineBranch.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace bramble;

namespace {

constexpr int kDrawn = 1024; // drawn once this large, then averaged down to each size

void buildIcon(Scene& s, AssetDatabase& db, MaterialLibrary& materials) {
    SceneObject* cam = s.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->setLocalPosition({0.06f, 0.03f, -2.55f});
    cam->lookAt({0.06f, 0.03f, 0});
    cam->addComponent<Camera>()->fieldOfView = 40;
    SceneObject* sun = s.createObject("Sun");
    sun->setLocalRotation(glm::quat(glm::radians(glm::vec3(40, 25, 0))));
    sun->addComponent<DirectionalLight>();
    auto* env = s.createObject("Environment")->addComponent<Environment>();
    env->fogDensity = 0;
    env->ambientSky = {0.72f, 0.74f, 0.8f, 1};
    env->skyTop = {0.33f, 0.6f, 0.9f, 1}; // the game's sky, a shade deeper to stand out on a home screen
    env->skyHorizon = {0.99f, 0.9f, 0.7f, 1};

    SceneObject* seed = s.createObject("Seed");
    seed->setLocalPosition({0, -0.5f, 0});
    seed->setLocalScale({0.36f, 0.32f, 0.36f});
    auto* r = seed->addComponent<MeshRenderer>();
    r->setMesh("Sphere");
    r->setSharedMaterial(materials.byName("Seed"));

    auto style = db.asset<VineScriptableObj>("Vine_Green");
    if (!style) return;
    SceneObject* vine = s.createObject("Vine");
    auto stem = tools::growBranch(s, vine, *style, {0, -0.36f, 0}, {0, 1, 0}, 0.55f, 19);
    tools::growBranch(s, vine, *style, stem[6], {1, 0.9f, 0}, -0.4f, 7);
    tools::growBranch(s, vine, *style, stem[11], {-1, 0.8f, 0}, 0.4f, 7);
    if (TemplateRef flower = db.templateByName("Flower_Daisy")) {
        SceneObject* f = flower->build(s, nullptr);
        f->setLocalPosition(stem.back() + glm::vec3(0, 0.04f, 0));
        f->setLocalScale(glm::vec3(1.8f));
        f->lookAt(stem.back() + glm::vec3(0, 0.3f, -1), {0, 1, 0});
    }
}

// Each pixel of the small picture is the average of the drawn pixels whose centres fall in it.
std::vector<unsigned char> shrink(const std::vector<unsigned char>& px, int to) {
    std::vector<double> sum(size_t(to * to * 3), 0);
    std::vector<int> count(size_t(to * to), 0);
    for (int y = 0; y < kDrawn; ++y)
        for (int x = 0; x < kDrawn; ++x) {
            size_t o = size_t(y * to / kDrawn) * size_t(to) + size_t(x * to / kDrawn);
            size_t from = (size_t(y) * kDrawn + size_t(x)) * 4;
            for (size_t c = 0; c < 3; ++c)
                sum[o * 3 + c] += px[from + c];
            ++count[o];
        }
    std::vector<unsigned char> out(size_t(to * to * 4), 255);
    for (size_t o = 0; o < count.size(); ++o)
        for (size_t c = 0; c < 3; ++c)
            out[o * 4 + c] = (unsigned char)std::lround(sum[o * 3 + c] / count[o]);
    return out;
}

std::vector<unsigned char> png(const std::vector<unsigned char>& rgba, int size) {
    std::vector<unsigned char> bytes;
    stbi_write_png_to_func(
        [](void* into, void* data, int n) {
            auto* b = static_cast<std::vector<unsigned char>*>(into);
            b->insert(b->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + n);
        },
        &bytes, size, size, 4, rgba.data(), size * 4);
    return bytes;
}

bool write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f || bytes.empty()) {
        std::fprintf(stderr, "app_icon: could not write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

// An icon file holding one PNG picture (every browser reads that form).
std::vector<unsigned char> ico(const std::vector<unsigned char>& picture, int size) {
    auto u16 = [](std::vector<unsigned char>& b, uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    std::vector<unsigned char> b;
    u16(b, 0);
    u16(b, 1); // an icon
    u16(b, 1); // one picture
    b.push_back(uint8_t(size));
    b.push_back(uint8_t(size));
    b.push_back(0); // no palette
    b.push_back(0);
    u16(b, 1);  // planes
    u16(b, 32); // bits a pixel
    uint32_t n = uint32_t(picture.size()), at = 22;
    u16(b, n & 0xffff);
    u16(b, n >> 16);
    u16(b, at);
    u16(b, 0);
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: app_icon ASSETDIR OUTDIR   (e.g. assets app/web)\n");
        return 2;
    }
    std::string out = argv[2];
    PlatformOptions options = tools::pictureOptions(kDrawn, kDrawn);
    options.physics = false;
    options.assetDir = argv[1];
    tools::PictureWorld pictures(options);
    if (!pictures.ready()) return 1;
    auto* materials = pictures.world.service<MaterialLibrary>();
    if (!materials) return 1;
    pictures.world.openScene("Icon", [&](Scene& s, std::string&) {
        buildIcon(s, *pictures.db, *materials);
        return true;
    });
    pictures.world.runFor(1.0); // grown and settled
    pictures.world.step();
    glm::ivec2 size;
    auto px = pictures.graphics->context()->readPixels(size);
    if (size != glm::ivec2(kDrawn)) {
        std::fprintf(stderr, "app_icon: the picture is %d x %d\n", size.x, size.y);
        return 1;
    }
    bool ok = true;
    for (int s : {192, 512})
        ok &= write(out + "/icon-" + std::to_string(s) + ".png", png(shrink(px, s), s));
    ok &= write(out + "/apple-touch-icon.png", png(shrink(px, 180), 180));
    ok &= write(out + "/favicon.ico", ico(png(shrink(px, 32), 32), 32));
    return ok ? 0 : 1;
}
