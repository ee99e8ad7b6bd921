/*
 * Places an object on a track and turns it, and is registered with the RenderWorld while enabled.
 * Without a track or waypoints the object stays where it is.
 */
#include "platform/render/DollyCart.h"

#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

namespace bramble {

void DollyCart::place() {
    DollyTrack* t = track.get();
    if (!t || t->waypoints.empty()) return;
    SceneObject& o = object();
    o.setPosition(t->position(pathPosition));
    // The position must be set first, since both ways of turning aim from it.
    if (SceneObject* target = lookAt.get())
        o.lookAt(target->position());
    else if (alignToPath)
        o.lookAt(o.position() + t->tangent(pathPosition));
}

void DollyCart::onEnable() {
    if (auto* rw = world().system<RenderWorld>()) rw->add(this);
}

void DollyCart::onDisable() {
    if (auto* rw = world().system<RenderWorld>()) rw->remove(this);
}

} // namespace bramble
