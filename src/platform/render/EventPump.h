#pragma once
#include <cstdint>

union SDL_Event;

namespace bramble {

class World;

// Turns SDL's window events into the world's input and application notifications: the primary
// pointer (first finger, or the left mouse button) into Input, the window size into the screen
// size, focus loss or minimising into the world's background pause, Escape or the back button into
// Input's back press, and a close into the quit flag.
class EventPump {
  public:
    // Handles every waiting event; false once the window was asked to close.
    bool pump(World& world);
    void handle(World& world, const SDL_Event& e);
    bool quitRequested() const { return quit_; }
    bool paused() const { return paused_; }

  private:
    void setPaused(World& world, bool paused);
    bool quit_ = false;
    bool paused_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0; // the finger that is the primary pointer while fingerDown_
    bool mouseDown_ = false;
};

} // namespace bramble
