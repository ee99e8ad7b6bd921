#include "HudFixture.h"

namespace bramble::testing {

// A level file as docs/hud.md tells: the interface template first, then a camera rig whose camera
// carries the animation clips behind the level end's triggers.
TEST(LevelScene, TheCameraClipsFollowTheLevelEndsTriggers) {
    LevelRig rig(true);
    const char* level = R"({"version": 1, "objects": [
      {"id": "ui", "template": "LevelUI"},
      {"id": "rig", "name": "CameraRig", "position": [0, 1.6, 0], "children": [
        {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [
          {"type": "Camera"}, {"type": "Animator"},
          {"type": "AnimatorClip", "fields": {"parameter": "Score", "to": [0, 0.35, -0.8], "duration": 1.0, "ease": "OutSine"}},
          {"type": "AnimatorClip", "fields": {"parameter": "ScoreModeOut", "to": [0, 0, 0], "duration": 0.6, "ease": "InOutSine"}},
          {"type": "AnimatorClip", "fields": {"parameter": "NextScene", "to": [0, 0.1, 1.2], "duration": 1.0, "ease": "InSine"}}]}]},
      {"id": "stage", "name": "Stage", "components": [{"type": "LevelEndRunner"}]}]})";
    TypeRegistry::global().registerComponent<LevelEndRunner>("LevelEndRunner");
    std::string error;
    rig.openLevel("Level_1", [&](Scene& s) {
        auto* db = s.world().service<AssetDatabase>();
        if (!db->loadSceneText(s, level, "scenes/Level_1.json", error)) ADD_FAILURE() << error;
    });
    auto* ui = rig.world().findComponent<UI_Manager>();
    SceneObject* cam = rig.world().findObject("Main Camera");
    ASSERT_TRUE(ui && cam);
    ASSERT_TRUE(ui->camAnim);
    EXPECT_EQ(&ui->camAnim->object(), cam);

    rig.world().findComponent<LevelEndRunner>()->startRoutine(ui->LevelClearUI());
    rig.run(2.1);
    EXPECT_NEAR(cam->localPosition().z, -0.8f, 1e-3f);
    EXPECT_NEAR(cam->localPosition().y, 0.35f, 1e-3f);
    rig.run(3.5);
    ui->tapToContinueBtn->click();
    rig.run(1.05);
    EXPECT_NEAR(cam->localPosition().z, 1.2f, 1e-3f);
}

} // namespace bramble::testing
