#pragma once
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/TextLabel.h"

#include <string>

namespace bramble {

// The small switches the interface's screens flip on designer references that may be missing.
inline void setShown(const Handle<FadeGroup>& group, bool shown) {
    if (FadeGroup* g = group.get()) g->object().setActive(shown);
}

inline void setAlpha(const Handle<FadeGroup>& group, float alpha) {
    if (FadeGroup* g = group.get()) g->alpha = alpha;
}

inline void setButtonOn(const Handle<Button>& button, bool on) {
    if (Button* b = button.get()) b->setEnabled(on);
}

inline void show(const Handle<SceneObject>& o, bool shown) {
    if (SceneObject* s = o.get()) s->setActive(shown);
}

// A button whose group (its parent) shows and hides with it.
inline void showParent(const Handle<Button>& b, bool shown) {
    if (Button* button = b.get())
        if (SceneObject* parent = button->object().parent()) parent->setActive(shown);
}

inline void showNumber(const Handle<TextLabel>& label, int value) {
    if (TextLabel* l = label.get()) l->setText(std::to_string(value));
}

} // namespace bramble
