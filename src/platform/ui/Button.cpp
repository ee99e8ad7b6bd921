/*
 * Decides whether a button can be pressed and what a press does. click() raises the code listeners
 * before the bound operations, and does not consult pressable() itself, so that check is left to
 * its callers. tint() does consult it.
 */
#include "platform/ui/Button.h"

#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/UiActions.h"

#include <algorithm>

namespace bramble {

void Button::bindClick(Handle<Component> target, std::string action) {
    clickTargets.push_back(std::move(target));
    clickActions.push_back(std::move(action));
}

bool Button::pressable() const {
    if (!interactable || !activeAndEnabled()) return false;
    // Starts at the button's own object, so a group beside it counts too; disabled groups are
    // skipped.
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (auto* g : o->getComponents<FadeGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

void Button::click() {
    playSound(world(), "tap");
    onClick.raise();
    // Pairs go by index; with 3 targets and 2 actions only the first 2 run.
    size_t n = std::min(clickTargets.size(), clickActions.size());
    for (size_t i = 0; i < n; ++i) {
        Component* target = clickTargets[i].get();
        if (!target) continue; // its scene went away; the binding stays for the file's sake
        if (!UiActions::of(world()).invoke(target, clickActions[i]))
            Log::warning("button " + object().name + ": " + std::string(target->typeName()) +
                         " has no operation " + clickActions[i]);
    }
}

Color Button::tint() const {
    if (!pressable()) return disabledTint;
    return held_ ? pressedTint : Color::white();
}

} // namespace bramble
