#pragma once
#include "platform/core/Handle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Component;
class World;

// Named operations that components offer to the interface, so that files can bind a button to
// "this component's Continue" by name. A component binds its names when it is created:
//   bindAction(handle(), "Continue", [this] { onContinue(); });
// Entries of destroyed components are skipped and dropped. One per world (a service).
class UiActions {
  public:
    void bind(Handle<Component> owner, std::string name, std::function<void()> fn);
    // False (nothing called) when the component is gone or offers no such operation.
    bool invoke(const Component* owner, std::string_view name) const;
    bool has(const Component* owner, std::string_view name) const;

    static UiActions& of(World& world); // made on first use

  private:
    struct Entry {
        Handle<Component> owner;
        std::string name;
        std::function<void()> fn;
    };
    std::vector<Entry> entries_;
};

void bindAction(Handle<Component> owner, std::string name, std::function<void()> fn);

} // namespace bramble
