#pragma once
#include "platform/core/SceneObject.h"

#include <type_traits>

namespace bramble {

// What a tween lives for: a scene object, and optionally one of its components (a material or an
// image adapter). The tween ends quietly once either is gone.
struct TweenTarget {
    Handle<SceneObject> object;
    Handle<Component> guard;
    bool guarded = false; // made from a component: the tween also ends with it

    TweenTarget(SceneObject& o) : object(o.handle()) {}
    TweenTarget(const Handle<SceneObject>& h) : object(h) {}
    TweenTarget(Component& c) : object(c.object().handle()), guard(c.handle()), guarded(true) {}
    template <class T>
    requires std::is_base_of_v<Component, T> TweenTarget(const Handle<T>& c) : guard(c), guarded(true) {
        if (T* p = c.get()) object = p->object().handle();
    }
};

} // namespace bramble
