/*
 * Turns int lists into text for the key-value store and back. Writing lays the values out as bytes
 * after a type byte and passes them through base64Encode(); reading runs the same steps backwards
 * and checks each stage before using its result. A stored value that fails a check is logged and
 * read as an empty list, so callers get no partial data.
 */
#include "game/StoredValues.h"

#include "platform/core/Log.h"
#include "platform/services/KeyValueStore.h"

#include <array>
#include <cstdint>

namespace bramble::StoredValues {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kInt32Array = 1;

// Inverse of kAlphabet: 'a' is 26, '0' is 52. The -1 for other characters, '=' included, is what
// makes base64Decode() refuse them.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string base64Encode(const std::vector<unsigned char>& bytes) {
    std::string out;
    // Rounds up to whole groups of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t n = std::min<size_t>(3, bytes.size() - i);
        // Missing bytes of a short last group stay zero. The single byte 1 gives chunk 0x010000,
        // sextets 0 and 16, and so "AQ==".
        uint32_t chunk = uint32_t(bytes[i]) << 16;
        if (n > 1) chunk |= uint32_t(bytes[i + 1]) << 8;
        if (n > 2) chunk |= uint32_t(bytes[i + 2]);
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        out += n > 1 ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

std::optional<std::vector<unsigned char>> base64Decode(std::string_view text) {
    // Empty text passes this test and decodes to an empty byte list, not to nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        std::array<int, 4> v{};
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Padding counts only in the last two places of the last group; an '=' anywhere else
            // falls through to sextet() and is refused.
            if (c == '=' && last && k >= 2) {
                ++pad;
                v[k] = 0;
                continue;
            }
            if (pad > 0) return std::nullopt; // data after padding
            v[k] = sextet(c);
            if (v[k] < 0) return std::nullopt;
        }
        // The bits after the last byte must be zero: one text per byte string, as a strict decoder keeps.
        if ((pad == 2 && (v[1] & 0x0f)) || (pad == 1 && (v[2] & 0x03))) return std::nullopt;
        uint32_t chunk = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
        out.push_back(static_cast<unsigned char>(chunk >> 16));
        if (pad < 2) out.push_back(static_cast<unsigned char>(chunk >> 8));
        if (pad < 1) out.push_back(static_cast<unsigned char>(chunk));
    }
    return out;
}

std::string encodeIntArray(const std::vector<int>& values) {
    std::vector<unsigned char> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(kInt32Array);
    for (int v : values) {
        // Shifting the unsigned form keeps negative values well defined: -1 becomes four 0xff
        // bytes. The list {5} is stored as the bytes 1, 5, 0, 0, 0.
        auto u = static_cast<uint32_t>(v);
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<unsigned char>(u >> (8 * b)));
    }
    return base64Encode(bytes);
}

std::vector<int> readIntArray(const KeyValueStore& store, std::string_view key) {
    if (!store.hasKey(key)) return {};
    auto bytes = base64Decode(store.getString(key));
    // Text that isn't Base64 can only come from outside the game; treat it like a bad length.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        Log::error("Corrupt preference file for " + std::string(key));
        return {};
    }
    // Safe to index because the check above has already turned away an empty byte list.
    if ((*bytes)[0] != kInt32Array) {
        Log::error(std::string(key) + " is not a Int32 array");
        return {};
    }
    // The type byte is not a value: 9 bytes hold (9 - 1) / 4 = 2 ints.
    std::vector<int> values((bytes->size() - 1) / 4);
    for (size_t i = 0; i < values.size(); ++i) {
        uint32_t u = 0;
        for (int b = 0; b < 4; ++b)
            u |= uint32_t((*bytes)[1 + 4 * i + size_t(b)]) << (8 * b);
        values[i] = static_cast<int>(u);
    }
    return values;
}

bool writeIntArray(KeyValueStore& store, std::string_view key, const std::vector<int>& values) {
    store.setString(key, encodeIntArray(values));
    return true;
}

bool readBool(const KeyValueStore& store, std::string_view key) {
    return store.getInt(key) == 1;
}

} // namespace bramble::StoredValues
