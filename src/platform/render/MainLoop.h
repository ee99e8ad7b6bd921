#pragma once
#include <functional>

namespace bramble {

// The window's frame loop. On the desktop a plain loop; in a browser the page's animation frames call
// the frame, so run() never returns to its caller there (its stack is kept, not unwound), and a frame
// also runs at once when the page is hidden so that the application pause is sent while the page can
// still save. With `?stats` in the page's address, the page shows the time each frame took.
class MainLoop {
  public:
    // Calls `frame` until it returns false, then `atEnd`.
    static void run(std::function<bool()> frame, std::function<void()> atEnd);
    // Waits a little while the window is away (a browser stops the frames of a hidden page itself).
    static void rest();
};

} // namespace bramble
