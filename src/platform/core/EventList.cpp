#include "platform/core/EventList.h"

#include "platform/core/Component.h"

#include <algorithm>
#include <utility>

namespace bramble {

void EventList::add(Component& owner, std::function<void()> fn) {
    listeners_.push_back({owner.handle(), std::move(fn)});
}

void EventList::raise() {
    // A copy, so that listeners may add listeners or raise events safely.
    auto snapshot = listeners_;
    for (auto& l : snapshot)
        if (l.owner && l.fn) l.fn();
    // Taken first: a waiter woken here may wait on this list again, for the raise after this one.
    auto waiters = std::exchange(once_, {});
    for (auto& fn : waiters)
        if (fn) fn();
}

size_t EventList::liveCount() const {
    return size_t(std::count_if(listeners_.begin(), listeners_.end(), [](auto& l) { return bool(l.owner); }));
}

} // namespace bramble
