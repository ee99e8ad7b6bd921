#pragma once
#include <string>
#include <string_view>

namespace bramble {

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool isValidUtf8(std::string_view text);
// `text` with every byte that is not part of well-formed UTF-8 written as \xNN; valid text is unchanged.
std::string escapeInvalidUtf8(std::string_view text);

} // namespace bramble
