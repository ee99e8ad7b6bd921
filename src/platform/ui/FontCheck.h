#pragma once
#include <cstddef>
#include <string>

namespace bramble {

// The font reader trusts every offset and count inside a TrueType file, so a cut or damaged file
// makes it read past the end. This follows the same offsets first, for the tables the interface
// uses (directory, cmap, head, hhea, hmtx, maxp, loca, glyf, kern), and says what does not fit,
// or gives "" for a font that is safe to read.
std::string fontDamage(const unsigned char* data, size_t size);

} // namespace bramble
