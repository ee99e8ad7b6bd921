/*
 * Looks through one level for bridges and custom-mode breakables whose setup can hold up play, and
 * logs a warning for each problem found. The search helper narrows a world-wide component search
 * to the given level, and the path helper names the object so it can be found in the hierarchy.
 */
#include "stage/StallCheck.h"

#include "enemies/DestructibleObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "stage/InteractibleObject.h"
#include "stage/VineBridge.h"

#include <algorithm>
#include <string>

namespace bramble {

namespace {
// Recurses up to the root, so a Bridge under Stage2 under Level reads "Level/Stage2/Bridge".
std::string pathOf(const SceneObject& o) {
    return o.parent() ? pathOf(*o.parent()) + "/" + o.name : o.name;
}

template <class T> std::vector<T*> inScene(const Scene& level) {
    std::vector<T*> out = level.world().findComponents<T>(true);
    // The search covers the whole world, so components whose object belongs to another scene are
    // dropped here.
    std::erase_if(out, [&](T* c) { return c->object().scene() != &level; });
    return out;
}
} // namespace

void warnStalls(const Scene& level) {
    auto warn = [&](const SceneObject& o, const std::string& what) {
        Log::warning(level.name() + ": " + pathOf(o) + ": " + what);
    };
    for (VineBridge* b : inScene<VineBridge>(level))
        if (b->pointCount() == 0)
            warn(b->object(), "VineBridge has no bridge points; it grows as soon as the camera reaches it");

    std::vector<InteractibleObject*> groups = inScene<InteractibleObject>(level);
    for (DestructibleObject* d : inScene<DestructibleObject>(level)) {
        if (!d->useCustomMode) continue;
        // A list holding only empty handles counts as having no scripts, just like an empty list.
        bool scripts = std::any_of(d->scriptsToRunOnDestroy.begin(), d->scriptsToRunOnDestroy.end(),
                                   [](const Handle<Component>& h) { return bool(h); });
        if (!scripts)
            warn(d->object(), "DestructibleObject in custom mode has no scripts to run on destroy; nothing "
                              "follows its break, and a stage waiting for it stalls");
        // Independent of the script check: one breakable can get both warnings, and one more for
        // each group that waits for it.
        for (InteractibleObject* g : groups)
            if (g->waitsFor(*d))
                warn(d->object(),
                     "DestructibleObject in custom mode never reports to the InteractibleObject " +
                         pathOf(g->object()) + " that waits for it; that stage stalls");
    }
}

} // namespace bramble
