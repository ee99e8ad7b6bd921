#pragma once
#include "platform/assets/AssetDatabase.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <filesystem>
#include <vector>

namespace bramble::testing {

enum class Mood { Calm, Angry, Sleepy };

struct TestVineStyle : DataAsset {
    float width = 0.1f;
    Color tint = Color::white();
    TemplateRef leaf;
    // Refers to its own type, so one style can lead to another.
    AssetRef<TestVineStyle> next;
    static void declareSettings(Settings<TestVineStyle>& s) {
        s.add("width", &TestVineStyle::width).add("tint", &TestVineStyle::tint);
        s.add("leaf", &TestVineStyle::leaf).add("next", &TestVineStyle::next);
    }
};

// Declares no settings, so the type table prints "No designer settings." for it.
struct TestOtherAsset : DataAsset {};

class TestMarker : public Component {
    BRAMBLE_COMPONENT(TestMarker)
    int value = 7;
    static void declareSettings(Settings<TestMarker>& s) { s.add("value", &TestMarker::value); }
};

// One field of every kind.
class TestSpinner : public Component {
    BRAMBLE_COMPONENT(TestSpinner)
    float speed = 1;
    int turns = 3;
    bool clockwise = false;
    std::string label = "spinner";
    glm::vec2 offset2{0};
    glm::vec3 offset{0};
    glm::vec4 weights{0};
    Color tint = Color::white();
    Color glow = Color::black();
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat facing{1, 0, 0, 0};
    Mood mood = Mood::Calm;
    LayerMask hits = LayerMask::all();
    Handle<SceneObject> target;
    Handle<TestSpinner> partner;
    Handle<TestMarker> marker;
    TemplateRef spawn;
    AssetRef<TestVineStyle> style;
    MaterialRef look;
    // Braces make a list holding the single value 9, not nine zeros, hence "1 item" in the type
    // table.
    std::vector<float> steps{9};
    std::vector<Handle<SceneObject>> waypoints;
    std::vector<std::vector<int>> grid;
    int updates = 0; // not a setting

    static void declareSettings(Settings<TestSpinner>& s) {
        // above(0) shuts out zero itself, while atLeast(0), used for weights and steps, lets it
        // in.
        s.add("speed", &TestSpinner::speed, SettingRange::above(0))
            .add("turns", &TestSpinner::turns, SettingRange::between(0, 100));
        s.add("clockwise", &TestSpinner::clockwise).add("label", &TestSpinner::label);
        s.add("offset2", &TestSpinner::offset2).add("offset", &TestSpinner::offset);
        s.add("weights", &TestSpinner::weights, SettingRange::atLeast(0))
            .add("tint", &TestSpinner::tint)
            .add("glow", &TestSpinner::glow);
        s.add("facing", &TestSpinner::facing);
        // Enumerators carry no names at run time, so they are spelled out here in the order of
        // Mood. Adding or moving an enumerator means changing this list as well.
        s.add("mood", &TestSpinner::mood, {"Calm", "Angry", "Sleepy"});
        s.add("hits", &TestSpinner::hits).add("target", &TestSpinner::target);
        s.add("partner", &TestSpinner::partner).add("marker", &TestSpinner::marker);
        s.add("spawn", &TestSpinner::spawn).add("style", &TestSpinner::style).add("look", &TestSpinner::look);
        s.add("steps", &TestSpinner::steps, SettingRange::atLeast(0))
            .add("waypoints", &TestSpinner::waypoints)
            .add("grid", &TestSpinner::grid);
    }

  protected:
    void onUpdate() override { ++updates; }
};

inline void registerTestTypes(TypeRegistry& r) {
    r.registerComponent<TestSpinner>("TestSpinner");
    r.registerComponent<TestMarker>("TestMarker");
    r.registerAsset<TestVineStyle>("TestVineStyle");
    r.registerAsset<TestOtherAsset>("TestOtherAsset");
}

inline std::string fixtureDir() {
    return std::string(BRAMBLE_SOURCE_DIR) + "/tests/platform/assets/fixtures";
}

} // namespace bramble::testing
