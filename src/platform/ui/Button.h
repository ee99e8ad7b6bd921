#pragma once
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/NextRaise.h"
#include "platform/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace bramble {

// A pressable element. A press is the pointer going down over the button and coming up over it
// again (sliding off cancels, as phones do); it then raises onClick (listeners added from code)
// and calls, in order, each named operation clickActions[i] of clickTargets[i] (see UiActions).
// The graphic on the same object is tinted while held and when the button can't be pressed.
class Button : public Component {
    BRAMBLE_COMPONENT(Button)
  public:
    bool interactable = true;
    std::vector<Handle<Component>> clickTargets;
    std::vector<std::string> clickActions;
    Color pressedTint{0.82f, 0.82f, 0.82f, 1};
    Color disabledTint{0.7f, 0.7f, 0.7f, 0.6f};
    EventList onClick;

    void bindClick(Handle<Component> target, std::string action);
    // Interactable, active, and no fade group above it turns presses off.
    bool pressable() const;
    bool held() const { return held_; }
    // What a completed press does (also for tests and the autoplay bot).
    void click();
    // For a routine: co_await button.pressed() resumes inside the next completed press.
    NextRaise pressed() { return NextRaise(onClick); }
    Color tint() const;

    static void declareSettings(Settings<Button>& s) {
        s.add("interactable", &Button::interactable);
        s.add("clickTargets", &Button::clickTargets);
        s.add("clickActions", &Button::clickActions);
        s.add("pressedTint", &Button::pressedTint);
        s.add("disabledTint", &Button::disabledTint);
    }

  protected:
    void onDisable() override { held_ = false; }

  private:
    friend class InterfaceSystem;
    bool held_ = false;
};

} // namespace bramble
