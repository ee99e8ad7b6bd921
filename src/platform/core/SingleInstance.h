#pragma once
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace bramble {

// For a component of which one lives across scene loads while every scene may bring a copy: the first
// keeps its object across loads and becomes `instance`; a later copy destroys its object and gets false.
template <class T> bool claimSingleInstance(T& self, Handle<T>& instance) {
    self.object().keepAcrossLoads();
    if (instance) {
        self.object().destroy(); // a copy never replaces the one instance
        return false;
    }
    instance = self.template handle<T>();
    return true;
}

} // namespace bramble
