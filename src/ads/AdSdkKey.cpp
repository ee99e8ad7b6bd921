/*
 * Holds the key compiled into the build and checks a key's shape.
 */
#include "ads/AdSdkKey.h"

#include <algorithm>
#include <cctype>

#ifndef BRAMBLE_AD_SDK_KEY
#define BRAMBLE_AD_SDK_KEY ""
#endif

namespace bramble {

std::string_view adSdkKey() {
    return BRAMBLE_AD_SDK_KEY;
}

// The cast matters: std::isalnum is undefined for negative char values.
bool wellFormedAdSdkKey(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

} // namespace bramble
