/*
 * Judges a path by its text alone; "a..b" passes, since only a whole ".." part is refused.
 */
#include "platform/core/AssetPath.h"

#include <filesystem>

namespace bramble {

bool isPathInsideFolder(const std::string& path) {
    if (path.empty()) return false;
    std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

} // namespace bramble
