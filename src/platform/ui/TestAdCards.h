#pragma once
#include "platform/core/Handle.h"
#include "platform/core/WorldSystem.h"

#include <glm/glm.hpp>

#include <optional>

namespace bramble {

class Button;
class SceneObject;
class TestAdNetwork;
class TextLabel;
class Image;
class World;

// Draws what the built-in test network shows: a full-screen card for an interstitial or a rewarded
// advertisement (marked as a test, with its countdown and, once it has run, a close control), and a
// banner strip at the bottom centre. The card covers the whole canvas and sits above every other
// canvas, so while it shows the pointer reaches the card only. Built in the persistent scene on first
// need; nothing is made for worlds whose network is not the test network.
class TestAdCards final : public WorldSystem {
  public:
    // Canvas units kept free at the bottom of the screen for the banner (the game's layout leaves it).
    static constexpr float kBannerHeight = 130;
    static constexpr float kBannerMargin = 10;

    explicit TestAdCards(World& world) : world_(&world) {}
    void lateUpdate() override;

    // The close control's centre in window pixels while it can be pressed (for the autoplay bot).
    std::optional<glm::vec2> closeControl() const;
    bool cardShown() const;
    bool bannerShown() const;

  private:
    TestAdNetwork* network() const;
    void build();

    World* world_;
    Handle<SceneObject> root_, card_, banner_, close_;
    Handle<Image> panel_;
    Handle<TextLabel> title_, countdown_, note_;
};

} // namespace bramble
