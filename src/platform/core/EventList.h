#pragma once
#include "platform/core/Handle.h"

#include <functional>
#include <vector>

namespace bramble {

class Component;

// Parameterless listeners bound to components. Raising calls them in the order added and skips
// listeners whose component is gone (they stay in the list; level scenes come and go).
class EventList {
  public:
    void add(Component& owner, std::function<void()> fn);
    // Called at the next raise only, after the listeners (what NextRaise waits with).
    void once(std::function<void()> fn) { once_.push_back(std::move(fn)); }
    void raise();
    size_t size() const { return listeners_.size(); }
    size_t liveCount() const;
    void clear() { listeners_.clear(); }

  private:
    struct Listener {
        Handle<Component> owner;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    std::vector<std::function<void()>> once_;
};

} // namespace bramble
