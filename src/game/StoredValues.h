#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class KeyValueStore;

// Lists of ints and true/false values kept in the key-value store (formats in docs/progress.md).
// An int list is Base64 text of a type byte (1 = 32-bit ints) and each value little-endian.
namespace StoredValues {

std::string base64Encode(const std::vector<unsigned char>& bytes);
// Strict standard alphabet with padding; nothing for text that isn't Base64.
std::optional<std::vector<unsigned char>> base64Decode(std::string_view text);

std::string encodeIntArray(const std::vector<int>& values);

// A missing key gives an empty list; a corrupt value gives an empty list and an error in the log.
std::vector<int> readIntArray(const KeyValueStore& store, std::string_view key);
bool writeIntArray(KeyValueStore& store, std::string_view key, const std::vector<int>& values);
// Exactly 1 is true; anything else, or a missing key, is false.
bool readBool(const KeyValueStore& store, std::string_view key);

} // namespace StoredValues
} // namespace bramble
