/*
 * Counts how many recorded plays carry exactly the given name.
 */
#include "platform/audio/AudioCapture.h"

#include <algorithm>

namespace bramble {

int AudioCapture::count(std::string_view name) const {
    return int(std::count(played.begin(), played.end(), name));
}

} // namespace bramble
