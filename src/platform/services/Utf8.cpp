/*
 * Checks text for well-formed UTF-8 and makes the bad bytes of malformed text visible. Both public
 * functions walk the text with sequenceLength(), which judges one sequence at a time: the check
 * stops at the first 0, while the escape writes out that byte and goes on.
 */
#include "platform/services/Utf8.h"

#include <cstdio>

namespace bramble {

namespace {

// The length of the well-formed sequence starting at text[i], or 0 if none starts there.
size_t sequenceLength(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    if (b < 0x80) return 1;
    size_t n;
    // Only the second byte's range depends on the first; later bytes take the full 80 to BF. ED A0
    // 80, which would be the surrogate U+D800, fails because A0 is above 9F.
    unsigned char lo = 0x80, hi = 0xBF; // range of the second byte
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0; // overlong
        if (b == 0xED) hi = 0x9F; // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90; // overlong
        if (b == 0xF4) hi = 0x8F; // above U+10FFFF
    } else
        return 0;
    // A sequence cut off by the end of the text is malformed; this also keeps the reads below
    // within bounds.
    if (i + n > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

} // namespace

bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = sequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string escapeInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t n = sequenceLength(text, i);
        if (n == 0) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += hex;
            // Only one byte is skipped, so a good character right after it survives: E2 28 becomes
            // \xE2 followed by "(".
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

} // namespace bramble
