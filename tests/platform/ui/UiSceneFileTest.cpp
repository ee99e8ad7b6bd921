/*
 * Runs the interface from the outside: a scene loaded from JSON text is tapped and has to reach a
 * game component, and tweens have to move interface properties over time. In the first test the
 * names in the text lead to registered types, the button's target is found by object id and
 * component type, and the tap then calls the operation that the component bound by name. The
 * second test builds its elements in code and lets the world run past the tweens' durations.
 */
#include "UiFixture.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiActions.h"
#include "platform/ui/UiTweens.h"

#include <gtest/gtest.h>

namespace bramble::testing {

namespace {

// A game-side component that offers an operation to buttons by name.
struct Menu : Component {
    BRAMBLE_COMPONENT(Menu)
    int continued = 0;
    void onCreate() override {
        // Binding in onCreate makes the name known to the button before the first press. The
        // lambda writes to this component directly, and the test reads the count afterwards.
        bindAction(handle(), "Continue", [this] { ++continued; });
    }
};

} // namespace

// An interface written as a scene file: the names and settings a designer uses, a button bound to
// a named operation of another object's component.
TEST(UiSceneFile, ButtonBoundByNameInAFilePressesThrough) {
    // The loader looks up the type string in the scene text, so Menu has to be registered before
    // the scene is opened.
    TypeRegistry::global().registerComponent<Menu>("Menu");
    UiFixture f;
    // In clickTargets the ref is the object's id, "menu" in lower case, while component is the
    // registered type name. The entry in clickActions is the name passed to bindAction.
    const char* scene = R"({"version": 1, "objects": [
      {"id": "menu", "name": "Menu", "components": [{"type": "Menu"}]},
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas", "fields": {"scaleMode": "Expand"}}],
       "children": [
         {"id": "panel", "name": "Panel", "components": [
            {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                          "size": [-100, 600], "anchoredPosition": [0, 50]}},
            {"type": "FadeGroup", "fields": {"alpha": 0.9}},
            {"type": "Image", "fields": {"picture": "rounded", "type": "Sliced", "color": "#3366CCFF"}}],
          "children": [
            {"id": "button", "name": "Continue", "components": [
               {"type": "UiRect", "fields": {"size": [500, 160]}},
               {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Radial360", "fillAmount": 1}},
               {"type": "Button", "fields": {"clickTargets": [{"ref": "menu", "component": "Menu"}],
                                             "clickActions": ["Continue"]}}],
             "children": [
               {"name": "Label", "components": [
                  {"type": "UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
                  {"type": "TextLabel", "fields": {"text": "GO", "bold": true, "effect": "Outline",
                                                   "alignment": "Center", "fontSize": 80}}]}]}]}]}]})";
    auto* db = f.w->service<AssetDatabase>();
    ASSERT_NE(db, nullptr);
    std::string error;
    Scene* s = f.w->openScene("Case", [&](Scene& sc, std::string& e) {
        return db->loadSceneText(sc, scene, "scenes/Case.json", e);
    });
    // A scene that fails to load comes back as null, and the reason is then in lastLoadError.
    ASSERT_NE(s, nullptr) << f.w->lastLoadError();

    SceneObject* button = f.w->findObject("Continue");
    ASSERT_NE(button, nullptr);
    // Panel: full width less 100, 600 tall, 50 up from the bottom; the button at its centre.
    UiBox box = button->getComponent<UiRect>()->canvasRect();
    EXPECT_NEAR(box.center().x, 540, 1e-3f);
    // The panel spans 50..650 in height, so its middle is 350. The button gives neither anchors
    // nor pivot and so sits centred on that point.
    EXPECT_NEAR(box.center().y, 350, 1e-3f);

    f.input().tap(box.center());
    f.w.frames(2);
    auto* menu = f.w->findObject("Menu")->getComponent<Menu>();
    EXPECT_EQ(menu->continued, 1);
    // This point is above the panel's top edge at 650, where just the canvas lies, and a canvas
    // alone doesn't count as interface under the pointer.
    EXPECT_FALSE(f.ui().pointerOverInterface({540, 1500}));
}

TEST(UiSceneFile, TweenAdaptersDriveTheirPropertyAndEndWithTheirElement) {
    UiFixture f;
    auto* tweens = TweenSystem::of(f.w.world());
    ASSERT_NE(tweens, nullptr);
    SceneObject* panel = f.rect("Panel", nullptr, {200, 200});
    auto* group = panel->addComponent<FadeGroup>();
    auto* image = panel->addComponent<Image>();
    auto* rect = panel->getComponent<UiRect>();
    tweenAlpha(*tweens, *group, 0, 0.5f);
    tweenFill(*tweens, *image, 0.25f, 0.5f);
    tweenAnchoredPosition(*tweens, *rect, {0, 300}, 0.5f);
    tweenScale(*tweens, *rect, {2, 2}, 0.5f);
    // The four tweens last 0.5 s and start together, so 0.6 s takes them past their ends and the
    // target values can be checked closely.
    f.w.run(0.6);
    EXPECT_NEAR(group->alpha, 0, 1e-5f);
    EXPECT_NEAR(image->fillAmount, 0.25f, 1e-5f);
    EXPECT_NEAR(rect->anchoredPosition.y, 300, 1e-3f);
    EXPECT_NEAR(rect->scale().x, 2, 1e-5f);

    // A colour tween on a label whose object goes mid-way just stops.
    auto* label = f.rect("Label", nullptr, {200, 50})->addComponent<TextLabel>();
    tweenColor(*tweens, *label, Color(1, 0, 0, 1), 1.0f);
    f.w.run(0.2);
    // Shows that the tween has already changed the colour before its label goes away.
    EXPECT_LT(label->color.g, 1);
    label->object().destroy();
    f.w.run(1.0);
    // The count covers the whole tween system, so the four finished tweens from above must have
    // been released as well.
    EXPECT_EQ(tweens->liveTweens(), 0u);
}

} // namespace bramble::testing
