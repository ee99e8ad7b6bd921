#include "platform/core/Input.h"

namespace bramble {

void Input::beginFrame() {
    down_ = up_ = false;
    back_ = backQueued_;
    backQueued_ = false;
    // One press and one release per frame at most, so that a tap spans two frames and is never lost.
    while (!queue_.empty()) {
        Event e = queue_.front();
        if (e.kind == Kind::Down) {
            if (down_ || up_) break;
            down_ = held_ = true;
        } else if (e.kind == Kind::Up) {
            if (up_ || down_) break;
            up_ = true;
            held_ = false;
        }
        position_ = e.pos;
        queue_.pop_front();
    }
}

} // namespace bramble
