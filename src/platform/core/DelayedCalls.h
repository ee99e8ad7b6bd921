#pragma once
#include "platform/core/Handle.h"
#include "platform/core/WorldSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace bramble {

class Component;
class Time;

// Named operations called after a delay in game time (Component::invokeLater). Calls whose component
// is gone are dropped.
class DelayedCalls final : public WorldSystem {
  public:
    explicit DelayedCalls(const Time& time) : time_(time) {}
    void add(Component& owner, std::string name, float delay, std::function<void()> fn);
    void cancel(const Component& owner, std::string_view name);
    void cancelAll(const Component& owner);
    bool pending(const Component& owner, std::string_view name) const;
    void runDue(); // the routines step of the frame

  private:
    struct Call {
        Handle<Component> owner;
        const Component* ownerPtr;
        std::string name;
        double at;
        uint64_t sinceFrame;
        std::function<void()> fn;
        bool cancelled = false;
    };
    const Time& time_;
    std::vector<Call> calls_;
};

} // namespace bramble
