#include "BotTouch.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceSystem.h"

#include <algorithm>

namespace bramble {

void BotTouch::tap(glm::vec2 p) const {
    if (auto* in = world_.system<Input>()) in->tap(p);
}

std::optional<glm::vec2> BotTouch::buttonFor(const std::string& action) const {
    auto* ui = world_.system<InterfaceSystem>();
    if (!ui) return std::nullopt;
    std::optional<glm::vec2> found;
    ui->visit([&](const InterfaceSystem::Visit& v) {
        auto* b = v.object->getComponent<Button>();
        if (!b || !b->pressable() || v.alpha < 0.9f || !v.blocksInput) return;
        if (std::find(b->clickActions.begin(), b->clickActions.end(), action) != b->clickActions.end())
            found = v.placement->canvasRect().center() * v.canvasScale;
    });
    return found;
}

} // namespace bramble
