/*
 * Keeps a component's enabled flag and its enable, disable and start hooks in step, and forwards
 * timed work to the world's routine scheduler or its DelayedCalls system. Calls that need the
 * world check object_ first, because world() dereferences it unchecked.
 */
#include "platform/core/Component.h"

#include "platform/core/DelayedCalls.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bramble {

Component::~Component() = default;

// The base hooks run once per class at most: the world then stops calling them for that class.
void Component::onFixedStep() {
    if (object_) world().skipPhase(*this, World::FixedStepPhase);
}

void Component::onUpdate() {
    if (object_) world().skipPhase(*this, World::UpdatePhase);
}

World& Component::world() const {
    return object_->world();
}

bool Component::activeAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !destroyRequested_;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before creation, while inactive or once destruction is requested, only the flag changes and
    // no hook runs from here.
    if (!object_ || !object_->live_ || !object_->activeInHierarchy() || !created_ || destroyRequested_)
        return;
    if (on && !enabledCalled_) {
        // Set before the hook runs, so that an onEnable that switches the component off again
        // still gets its matching onDisable.
        enabledCalled_ = true;
        onEnable();
        // A component that has already started is not queued again when it is switched back on.
        if (!started_) world().queueStart(*this);
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        onDisable(); // routines go on: only deactivation stops them
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    // An object that isn't live yet may start routines while inactive; a live one must be active
    // in its hierarchy.
    if (!object_ || destroyRequested_ || (object_->live_ && !object_->activeInHierarchy())) {
        Log::warning(std::string("a timed sequence can't start on the inactive object ") +
                     (object_ ? object_->name : std::string("(none)")));
        return {};
    }
    return world().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle h) {
    if (object_) world().routines().stop(h);
}

void Component::stopAllRoutines() {
    if (object_) world().routines().stopAll(*this);
}

void Component::invokeLater(std::string name, float delay, std::function<void()> fn) {
    if (!object_) return;
    // In a world without a DelayedCalls system the request is dropped silently.
    if (auto* d = world().system<DelayedCalls>()) d->add(*this, std::move(name), delay, std::move(fn));
}

void Component::cancelInvoke(std::string_view name) {
    if (object_)
        if (auto* d = world().system<DelayedCalls>()) d->cancel(*this, name);
}

void Component::cancelInvoke() {
    if (object_)
        if (auto* d = world().system<DelayedCalls>()) d->cancelAll(*this);
}

bool Component::isInvoking(std::string_view name) const {
    if (!object_) return false;
    auto* d = world().system<DelayedCalls>();
    return d && d->pending(*this, name);
}

void Component::destroy() {
    if (object_) world().requestDestroy(*this);
}

} // namespace bramble
