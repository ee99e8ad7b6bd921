#pragma once

namespace bramble {

// How far in from each edge of the screen the device covers it (a notch, rounded corners, a home
// bar), in window pixels.
struct EdgeInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const EdgeInsets&) const = default;
};

} // namespace bramble
