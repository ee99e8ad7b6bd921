#pragma once
#include "platform/core/EdgeInsets.h"
#include "platform/core/WorldSystem.h"

#include <glm/glm.hpp>

#include <deque>

namespace bramble {

// The primary pointer (a touch, or the left mouse button). Positions are window pixels with the
// origin at the bottom-left corner, y up. Fed by the window's events or by a script.
class Input final : public WorldSystem {
  public:
    bool pointerDown() const { return down_; } // went down this frame
    bool pointerUp() const { return up_; }     // went up this frame
    bool pointerHeld() const { return held_; }
    glm::vec2 pointerPosition() const { return position_; }
    // The Escape key or a phone's back button went down this frame.
    bool backPressed() const { return back_; }

    glm::vec2 screenSize() const { return screen_; }
    void setScreenSize(glm::vec2 s) { screen_ = s; }
    // The part of the screen the interface keeps its controls inside.
    EdgeInsets safeInsets() const { return safe_; }
    void setSafeInsets(const EdgeInsets& insets) { safe_ = insets; }

    // Event feed: from the window, or from tests and the autoplay bot. Events pushed before a frame
    // are seen during it.
    void pushDown(glm::vec2 p) { queue_.push_back({Kind::Down, p}); }
    void pushUp(glm::vec2 p) { queue_.push_back({Kind::Up, p}); }
    void pushMove(glm::vec2 p) { queue_.push_back({Kind::Move, p}); }
    void pushBack() { backQueued_ = true; }
    // A tap: down this frame, up the next.
    void tap(glm::vec2 p) {
        pushDown(p);
        pushUp(p);
    }

    // Forgets what no frame has seen yet: the app went away, and a tap made before that must not
    // land on whatever shows when it comes back (the pause screen's buttons).
    void dropPending() {
        queue_.clear();
        backQueued_ = false;
    }

    void beginFrame() override;

  private:
    enum class Kind { Down, Up, Move };
    struct Event {
        Kind kind;
        glm::vec2 pos;
    };
    std::deque<Event> queue_;
    bool down_ = false, up_ = false, held_ = false;
    bool back_ = false, backQueued_ = false;
    glm::vec2 position_{0};
    glm::vec2 screen_{540, 960};
    EdgeInsets safe_;
};

} // namespace bramble
