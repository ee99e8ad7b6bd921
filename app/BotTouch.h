#pragma once
#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace bramble {

class World;

// The bot's finger on the screen: taps, and finds the buttons a player would press.
class BotTouch {
  public:
    explicit BotTouch(World& world) : world_(world) {}
    void tap(glm::vec2 screenPoint) const;
    // The centre of a shown, pressable button whose click names `action`, in window pixels.
    std::optional<glm::vec2> buttonFor(const std::string& action) const;
    std::optional<glm::vec2> continueButton() const { return buttonFor("Continue"); }

  private:
    World& world_;
};

} // namespace bramble
