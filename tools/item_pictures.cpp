// Renders the shop's item pictures with the game's own renderer, offscreen: every vine style (a
// grown branch of its vine points and leaves), flower and tomb tree of the boot scene's catalogues,
// each on a clear background, into <assets>/ui/item_<name>.png (256 x 256, straight alpha); and each
// bonus plant (<assets>/data/Bonus_<name>.json) as its tomb tree in a colour of its own on a golden
// stand, into <assets>/ui/bonus_<name>.png.
//   item_pictures ASSETDIR       (the source tree's assets/ holds the committed ones; nothing is
//                                written without ASSETDIR)
// The background comes out clear by drawing each item twice, over a black and over a white sky:
// what changes between the two is the sky showing through.
#include "ScreenshotStage.h"
#include "ScreenshotWorld.h"
#include "VineBranch.h"
#include "game/GameModule.h"
#include "game/VineScriptableObj.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/services/MemoryStore.h"
#include "shooting/TombTree.h"

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace bramble;

namespace {

constexpr int kSize = 256;

struct Framing {
    glm::vec3 eye, target;
};

// Draws the scene once over a sky of one colour and reads the picture back (top-down RGBA).
std::vector<unsigned char> drawOver(World& world, GraphicsSystem& graphics, Environment& env, Color sky) {
    env.skyTop = env.skyHorizon = sky;
    world.step();
    glm::ivec2 size;
    auto px = graphics.context()->readPixels(size);
    if (size != glm::ivec2(kSize)) px.clear();
    return px;
}

bool render(World& world, GraphicsSystem& graphics, const std::string& name, const Framing& f,
            const std::function<void(Scene&)>& content, const std::string& out) {
    Environment* env = nullptr;
    world.openScene("Item_" + name, [&](Scene& s, std::string&) {
        SceneObject* cam = s.createObject("Main Camera");
        cam->tag = "MainCamera";
        cam->setLocalPosition(f.eye);
        cam->lookAt(f.target);
        cam->addComponent<Camera>()->fieldOfView = 40;
        SceneObject* sun = s.createObject("Sun");
        sun->setLocalRotation(glm::quat(glm::radians(glm::vec3(40, 25, 0))));
        sun->addComponent<DirectionalLight>();
        env = s.createObject("Environment")->addComponent<Environment>();
        env->fogDensity = 0;
        env->ambientSky = {0.72f, 0.74f, 0.8f, 1};
        content(s);
        return true;
    });
    world.runFor(1.0); // everything has started and settled
    if (!env) return false;
    auto black = drawOver(world, graphics, *env, Color::black());
    auto white = drawOver(world, graphics, *env, Color::white());
    if (black.empty() || white.size() != black.size()) return false;
    std::vector<unsigned char> rgba(black.size());
    for (size_t i = 0; i < black.size(); i += 4) {
        float cover = 0;
        for (int c = 0; c < 3; ++c)
            cover += 1 - float(white[i + size_t(c)] - black[i + size_t(c)]) / 255.0f;
        cover = std::clamp(cover / 3, 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c)
            rgba[i + size_t(c)] =
                cover > 0
                    ? (unsigned char)std::clamp(std::lround(float(black[i + size_t(c)]) / cover), 0L, 255L)
                    : 0;
        rgba[i + 3] = (unsigned char)std::lround(cover * 255);
    }
    if (!stbi_write_png(out.c_str(), kSize, kSize, 4, rgba.data(), kSize * 4)) return false;
    std::printf("wrote %s\n", out.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: item_pictures ASSETDIR   (e.g. assets)\n");
        return 2;
    }
    std::string assets = argv[1];

    PlatformOptions options = tools::pictureOptions(kSize, kSize);
    options.physics = false;
    options.assetDir = assets;
    tools::PictureWorld pictures(options);
    if (!pictures.ready()) return 1;
    World& world = pictures.world;
    GraphicsSystem* graphics = pictures.graphics;
    AssetDatabase* db = pictures.db;

    // The catalogues, in the order the boot scene gives the game state.
    nlohmann::json boot;
    std::ifstream(assets + "/scenes/Boot.json") >> boot;
    nlohmann::json fields;
    for (auto& o : boot["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "GameSession") fields = c["fields"];
    if (fields.is_null()) {
        std::fprintf(stderr, "item_pictures: no game state in the boot scene\n");
        return 1;
    }
    bool ok = true;
    auto out = [&](const std::string& name) { return assets + "/ui/item_" + name + ".png"; };

    for (auto& v : fields["vineSO"]) {
        std::string name = v["asset"];
        auto style = db->asset<VineScriptableObj>(name);
        if (!style) {
            ok = false;
            continue;
        }
        ok &= render(
            world, *graphics, name, {{0, 0, -2.2f}, {0, 0, 0}},
            [&](Scene& s) {
                SceneObject* vine = s.createObject("Vine");
                auto all = tools::growBranch(s, vine, *style, {0, 0, 0}, {0.1f, 1, 0}, 0.7f, 27);
                auto right = tools::growBranch(s, vine, *style, all[8], {1, 0.8f, 0}, -0.6f, 12);
                auto left = tools::growBranch(s, vine, *style, all[16], {-1, 0.6f, 0}, 0.6f, 11);
                all.insert(all.end(), right.begin(), right.end());
                all.insert(all.end(), left.begin(), left.end());
                // Centred in the picture.
                glm::vec3 lo(1e9f), hi(-1e9f);
                for (glm::vec3 p : all) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                vine->setLocalPosition(-(lo + hi) * 0.5f);
            },
            out(name));
    }
    for (auto& f : fields["flowerGO"]) {
        std::string name = f;
        TemplateRef t = db->templateByName(name);
        ok &= t && render(
                       world, *graphics, name, {{0, 0.17f, -0.36f}, {0, 0.04f, 0}},
                       [&](Scene& s) { t->build(s, nullptr); }, out(name));
    }
    for (auto& f : fields["tombGO"]) {
        std::string name = f;
        TemplateRef t = db->templateByName(name);
        ok &= t && render(
                       world, *graphics, name, {{0, 1.3f, -2.9f}, {0, 1.0f, 0}},
                       [&](Scene& s) { t->build(s, nullptr); }, out(name));
    }
    // Bonus plants: a tomb tree's foliage sweeps the rainbow in play; the prize is shown in one colour,
    // its own, so that each offer looks like the plant it names.
    const std::map<std::string, float> bonusHues = {
        {"Cherry", 0.92f}, {"Willow", 0.36f}, {"Birch", 0.13f}, {"Pine", 0.55f}};
    std::vector<std::string> bonusFiles;
    for (auto& e : std::filesystem::directory_iterator(assets + "/data")) {
        std::string file = e.path().stem().string();
        if (file.rfind("Bonus_", 0) == 0) bonusFiles.push_back(file);
    }
    std::sort(bonusFiles.begin(), bonusFiles.end());
    for (size_t k = 0; k < bonusFiles.size(); ++k) {
        nlohmann::json plant;
        std::ifstream(assets + "/data/" + bonusFiles[k] + ".json") >> plant;
        int id = plant["fields"].value("ID", -1);
        if (id < 0 || size_t(id) >= fields["tombGO"].size()) {
            std::fprintf(stderr, "item_pictures: %s names no tomb tree\n", bonusFiles[k].c_str());
            ok = false;
            continue;
        }
        std::string name = bonusFiles[k].substr(6);
        TemplateRef t = db->templateByName(fields["tombGO"][size_t(id)].get<std::string>());
        auto known = bonusHues.find(name);
        float hue = known != bonusHues.end() ? known->second : float(k) / float(bonusFiles.size());
        ok &=
            t && render(
                     world, *graphics, "Bonus_" + name, {{0, 1.5f, -2.95f}, {0, 0.9f, 0}},
                     [&](Scene& s) {
                         SceneObject* tree = t->build(s, nullptr);
                         if (auto* tomb = tree->getComponent<TombTree>()) {
                             tomb->setEnabled(false);
                             Color c = Color::fromHSV(hue, 0.8f, 1);
                             for (size_t i = 0; i < tomb->foliage.size(); ++i)
                                 if (MeshRenderer* r = tomb->foliage[i].get()) {
                                     float f = std::min(1.0f, TombTree::factorOf(i)); // the dark one darker
                                     r->material()->setColor({c.r * f, c.g * f, c.b * f, 1});
                                 }
                         }
                         tools::shape(s, "Cylinder", {0, -0.04f, 0}, {1.0f, 0.04f, 1.0f}, {1, 0.76f, 0.22f});
                     },
                     assets + "/ui/bonus_" + name + ".png");
    }
    return ok ? 0 : 1;
}
