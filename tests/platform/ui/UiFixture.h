#pragma once
#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/UiRect.h"
#include "support/HeadlessWorld.h"

namespace bramble::testing {

// A headless world (no GL) whose window is exactly the reference size, so that window pixels and
// canvas units coincide, with one canvas to build under.
struct UiFixture {
    HeadlessWorld w{[] {
        PlatformOptions o;
        o.physics = false;
        return o;
    }()};
    SceneObject* canvas = nullptr;

    UiFixture() {
        input().setScreenSize({1080, 1920});
        canvas = w.object("Canvas");
        canvas->addComponent<Canvas>();
    }
    Input& input() { return *w->system<Input>(); }
    InterfaceSystem& ui() { return *w->system<InterfaceSystem>(); }

    // A rectangle with equal anchors at `anchor`, its pivot at the centre.
    SceneObject* rect(std::string name, SceneObject* parent, glm::vec2 size, glm::vec2 pos = glm::vec2(0),
                      glm::vec2 anchor = glm::vec2(0.5f)) {
        SceneObject* o = w.object(std::move(name), parent ? parent : canvas);
        auto* r = o->addComponent<UiRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->size = size;
        r->anchoredPosition = pos;
        return o;
    }
};

} // namespace bramble::testing
