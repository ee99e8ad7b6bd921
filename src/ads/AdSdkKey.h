#pragma once
#include <string_view>

namespace bramble {

// The ad SDK key of this build (the BRAMBLE_AD_SDK_KEY cache variable). It is a secret of the
// publisher's account: give it to the network and nowhere else — never to the log, the analytics or
// the screen.
std::string_view adSdkKey();
// The shape a key must have: 86 letters, digits, hyphens and underscores.
bool wellFormedAdSdkKey(std::string_view key);

} // namespace bramble
