#pragma once
#include <string>

namespace bramble {

// Whether a path named by an asset file stays inside the folder it is relative to: not empty, not
// absolute, no root name, no "..".
bool isPathInsideFolder(const std::string& path);

} // namespace bramble
