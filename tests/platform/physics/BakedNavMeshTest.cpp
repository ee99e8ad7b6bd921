#include "platform/physics/BakedNavMeshes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Navigation.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

namespace bramble {
namespace {

namespace fs = std::filesystem;

// A flat square floor of side `size` at y = 0, as two triangles.
void floorGeometry(float size, std::vector<float>& verts, std::vector<int>& tris) {
    float h = size / 2;
    verts = {-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h};
    tris = {0, 2, 1, 0, 3, 2};
}

std::vector<unsigned char> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& p, const std::vector<unsigned char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(BakedNavMeshes, ReadsBackTheMeshItWroteForItsGeometryOnly) {
    TempDir dir;
    std::vector<float> verts;
    std::vector<int> tris;
    floorGeometry(10, verts, tris);
    NavMeshSettings settings;
    NavMesh built;
    ASSERT_TRUE(built.build(verts, tris, settings));
    BakedNavMeshes baked(dir.path.string());
    uint64_t key = BakedNavMeshes::key(verts, tris, settings);
    std::string error;
    ASSERT_TRUE(baked.write(key, built, error)) << error;

    auto back = baked.find(key);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data(), built.data());
    EXPECT_EQ(back->polygonCount(), built.polygonCount());
    EXPECT_EQ(back->findPath({-4, 0, -4}, {4, 0, 4}), built.findPath({-4, 0, -4}, {4, 0, 4}));

    // Any change to the geometry or to how it is built is another key (and no file).
    struct Change {
        const char* what;
        std::function<void(std::vector<float>&, std::vector<int>&, NavMeshSettings&)> apply;
    };
    const Change changes[] = {
        {"a corner moved", [](auto& v, auto&, auto&) { v[0] -= 0.01f; }},
        {"a triangle dropped", [](auto&, auto& t, auto&) { t.resize(3); }},
        {"a finer grid", [](auto&, auto&, auto& s) { s.cellSize = 0.1f; }},
        {"a wider agent", [](auto&, auto&, auto& s) { s.agentRadius = 0.5f; }},
    };
    for (const Change& c : changes) {
        auto v = verts;
        auto t = tris;
        auto s = settings;
        c.apply(v, t, s);
        uint64_t other = BakedNavMeshes::key(v, t, s);
        EXPECT_NE(other, key) << c.what;
        EXPECT_FALSE(baked.find(other)) << c.what;
    }
    EXPECT_FALSE(BakedNavMeshes("").find(key));
    EXPECT_FALSE(BakedNavMeshes((dir.path / "none").string()).find(key));
}

TEST(BakedNavMeshes, RefusesAFileThatIsShortAlteredOrMisnamed) {
    TempDir dir;
    std::vector<float> verts;
    std::vector<int> tris;
    floorGeometry(10, verts, tris);
    NavMesh built;
    ASSERT_TRUE(built.build(verts, tris));
    BakedNavMeshes baked(dir.path.string());
    uint64_t key = BakedNavMeshes::key(verts, tris, {});
    std::string error;
    ASSERT_TRUE(baked.write(key, built, error)) << error;
    const fs::path file = baked.pathFor(key);
    const auto good = readAll(file);
    ASSERT_GT(good.size(), 64u);

    struct Damage {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> apply;
    };
    const Damage damages[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"cut in the header", [](auto& b) { b.resize(12); }},
        {"last byte cut", [](auto& b) { b.pop_back(); }},
        {"a byte more", [](auto& b) { b.push_back(0); }},
        {"a byte of the mesh flipped", [](auto& b) { b[b.size() / 2] ^= 0x40; }},
        {"another magic", [](auto& b) { b[0] = 'X'; }},
        {"a size past the end", [](auto& b) { b[16] = 0xff; }},
    };
    for (const Damage& d : damages) {
        auto bytes = good;
        d.apply(bytes);
        writeAll(file, bytes);
        EXPECT_FALSE(baked.find(key)) << d.what;
    }
    // The right bytes under another geometry's name: the key inside them doesn't match.
    writeAll(file, good);
    uint64_t other = key ^ 1;
    fs::copy_file(file, baked.pathFor(other));
    EXPECT_FALSE(baked.find(other));
    EXPECT_TRUE(baked.find(key));
}

// A scene that goes live takes the mesh baked for its colliders' geometry rather than building one.
TEST(NavigationTest, ALiveSceneTakesTheMeshBakedForItsGeometry) {
    TempDir dir;
    testing::HeadlessWorld hw;
    Navigation* nav = Navigation::of(hw.world());
    ASSERT_TRUE(nav);
    nav->baked = BakedNavMeshes(dir.path.string());
    auto level = [](Scene& s, std::string&) {
        SceneObject* floor = s.createObject("floor");
        floor->setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->size = {10, 1, 10};
        return true;
    };
    Scene* a = hw->openScene("a", level);
    std::string error;
    ASSERT_TRUE(nav->bake(*a, error)) << error;
    fs::path file;
    for (const auto& f : fs::directory_iterator(dir.path))
        if (f.path().extension() == ".nav") file = f.path();
    ASSERT_FALSE(file.empty());
    uint64_t key = std::stoull(file.stem().string(), nullptr, 16);
    // Put a mesh of other ground under that geometry's name: what the next scene takes tells where
    // its mesh came from.
    std::vector<float> verts;
    std::vector<int> tris;
    floorGeometry(4, verts, tris);
    NavMesh small;
    ASSERT_TRUE(small.build(verts, tris));
    ASSERT_TRUE(nav->baked.write(key, small, error)) << error;

    Scene* b = hw->openScene("b", level);
    NavMesh* mesh = nav->meshFor(*b);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->data(), small.data());
    // Without a bake the scene's own mesh is built, as before.
    nav->baked = BakedNavMeshes("");
    Scene* c = hw->openScene("c", level);
    ASSERT_TRUE(nav->meshFor(*c));
    EXPECT_NE(nav->meshFor(*c)->data(), small.data());
}

} // namespace
} // namespace bramble
