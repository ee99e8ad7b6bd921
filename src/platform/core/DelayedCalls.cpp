/*
 * Holds the calls in one vector where cancelling only marks an entry; runDue runs what is due,
 * then erases marked entries and those whose owner is gone. Indices thus stay valid while a
 * callback adds or cancels calls.
 */
#include "platform/core/DelayedCalls.h"

#include "platform/core/Component.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace bramble {

void DelayedCalls::add(Component& owner, std::string name, float delay, std::function<void()> fn) {
    calls_.push_back(
        {owner.handle(), &owner, std::move(name), time_.time() + delay, time_.frameCount(), std::move(fn)});
}

void DelayedCalls::cancel(const Component& owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.ownerPtr == &owner && c.name == name) c.cancelled = true;
}

void DelayedCalls::cancelAll(const Component& owner) {
    for (auto& c : calls_)
        if (c.ownerPtr == &owner) c.cancelled = true;
}

bool DelayedCalls::pending(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](auto& c) {
        return !c.cancelled && c.ownerPtr == &owner && c.name == name && c.owner;
    });
}

void DelayedCalls::runDue() {
    double now = time_.time() + 1e-6;
    size_t n = calls_.size();
    for (size_t i = 0; i < n; ++i) {
        // A call added in frame 10 runs in frame 11 at the earliest, even with a delay of 0.
        if (calls_[i].cancelled || calls_[i].at > now || calls_[i].sinceFrame >= time_.frameCount()) continue;
        // Marked before it runs, so pending() no longer counts it inside its own callback.
        calls_[i].cancelled = true;
        if (!calls_[i].owner) continue;
        auto fn = std::move(calls_[i].fn); // the call may add calls and move the vector
        fn();
    }
    std::erase_if(calls_, [](auto& c) { return c.cancelled || !c.owner; });
}

} // namespace bramble
