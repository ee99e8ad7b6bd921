#include "platform/assets/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "platform/render/DollyCart.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// The render components as a scene file names them, with materials resolved by the library.
TEST(RenderSceneFile, CameraOnADollyAndAMeshWithANamedMaterial) {
    testing::HeadlessWorld w;
    auto* db = w->service<AssetDatabase>();
    ASSERT_NE(db, nullptr);
    std::string error;
    Scene* scene = w->openScene("Test", [&](Scene& s, std::string& err) {
        return db->loadSceneText(s, R"({"version": 1, "objects": [
          {"id": "track", "name": "Track", "components": [{"type": "DollyTrack",
             "fields": {"waypoints": [[0, 1.6, 0], [0, 1.6, 10], [0, 1.6, 20]]}}]},
          {"id": "cam", "name": "Camera", "tag": "MainCamera", "components": [
             {"type": "Camera", "fields": {"fieldOfView": 50}},
             {"type": "DollyCart", "fields": {"track": {"ref": "track", "component": "DollyTrack"}, "pathPosition": 0.5}}]},
          {"id": "floor", "name": "Floor", "components": [{"type": "MeshRenderer",
             "fields": {"mesh": "Plane", "material": "Sand", "castShadows": false}}]}
        ]})",
                                 "test.json", err);
    });
    ASSERT_NE(scene, nullptr) << w->lastLoadError();
    w.frames(1);
    Camera* cam = Camera::main(w.world());
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50);
    EXPECT_NEAR(cam->object().position().z, 5, 1e-4f);
    auto* floor = w->findObject("Floor")->getComponent<MeshRenderer>();
    EXPECT_EQ(floor->mesh(), Meshes::plane());
    EXPECT_EQ(floor->sharedMaterial(), w->service<MaterialLibrary>()->byName("Sand"));
    EXPECT_FALSE(floor->castShadows());

    Scene s2(w.world(), "Bad", -1);
    EXPECT_FALSE(db->loadSceneText(s2, R"({"version": 1, "objects": [{"name": "X", "components": [
        {"type": "MeshRenderer", "fields": {"material": "NoSuchMaterial"}}]}]})",
                                   "bad.json", error));
    EXPECT_NE(error.find("NoSuchMaterial"), std::string::npos) << error;
}

} // namespace
} // namespace bramble
