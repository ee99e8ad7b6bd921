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
// canvas, so while it shows the pointer reaches the card only. The banner has a canvas of its own
// under the game's: it covers the world, and the game's own screens (the pause screen) draw over
// it. Built in the persistent scene on first need; nothing is made for worlds whose network is not
// the test network.
class TestAdCards final : public WorldSystem {
  public:
    static constexpr int kCardSortOrder = 1000;   // over every game canvas
    static constexpr int kBannerSortOrder = -100; // under every game canvas, over the world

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
    Handle<SceneObject> root_, bannerRoot_, card_, banner_, close_;
    Handle<Image> panel_;
    Handle<TextLabel> title_, countdown_, note_;
};

} // namespace bramble
