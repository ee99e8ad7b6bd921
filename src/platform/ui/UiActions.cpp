/*
 * Keeps a flat list of functions keyed by owner and name, which bind fills and invoke searches.
 * bindAction finds the list through the owner's world.
 */
#include "platform/ui/UiActions.h"

#include "platform/core/Component.h"
#include "platform/core/World.h"

#include <algorithm>

namespace bramble {

void UiActions::bind(Handle<Component> owner, std::string name, std::function<void()> fn) {
    // Removing the old entry first makes a repeated bind replace it, and also clears out entries
    // of destroyed owners.
    std::erase_if(entries_, [&](const Entry& e) { return !e.owner || (e.owner == owner && e.name == name); });
    if (owner) entries_.push_back({std::move(owner), std::move(name), std::move(fn)});
}

bool UiActions::has(const Component* owner, std::string_view name) const {
    return owner && std::any_of(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.owner.get() == owner && e.name == name; });
}

bool UiActions::invoke(const Component* owner, std::string_view name) const {
    if (!owner) return false;
    for (auto& e : entries_)
        if (e.owner.get() == owner && e.name == name && e.fn) {
            // A bind during the call can move or erase the stored entry, so the copy is what runs.
            auto fn = e.fn; // the operation may bind more names
            fn();
            return true;
        }
    return false;
}

UiActions& UiActions::of(World& world) {
    if (auto* a = world.service<UiActions>()) return *a;
    auto a = std::make_shared<UiActions>();
    world.setService(a);
    return *a;
}

void bindAction(Handle<Component> owner, std::string name, std::function<void()> fn) {
    // An owner already gone binds nothing, as there is no world to reach.
    if (Component* c = owner.get())
        UiActions::of(c->world()).bind(std::move(owner), std::move(name), std::move(fn));
}

} // namespace bramble
