#pragma once
#include <string>
#include <string_view>

namespace bramble {

// Whether a path named by an asset file stays inside the folder it is relative to: not empty, not
// absolute, no root name, no "..".
bool isPathInsideFolder(const std::string& path);

// Whether a name (a scene's, say) can become one file name inside a folder: not empty, at most 200
// bytes, no '/', '\\' or ':', no control character, not "." or "..".
bool isPlainFileName(std::string_view name);

} // namespace bramble
