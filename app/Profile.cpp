/*
 * Settles which folder a run keeps its progress in, and renders stored progress as JSON. The
 * folder is either newly made under the system's temporary path, required to hold the store's file
 * already, or created on demand. Only the first kind is marked temporary, which is what lets the
 * destructor delete it with its contents. The dump uses none of that state and reads just the
 * store it is given.
 */
#include "Profile.h"

#include "game/StoredValues.h"
#include "platform/services/SqliteStore.h"
#include "platform/services/Utf8.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace bramble {

Profile::~Profile() {
    if (temporary_ && !dir_.empty()) {
        // The error code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

bool Profile::choose(const std::string& asked, bool fresh, std::string& error, bool existingOnly) {
    if (fresh) {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // final path is read back from this string.
        std::string pattern = (std::filesystem::temp_directory_path() / "bramble-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a temporary profile folder in " +
                    std::filesystem::temp_directory_path().string();
            return false;
        }
        dir_ = pattern;
        temporary_ = true;
        return true;
    }
    dir_ = asked.empty() ? defaultProfileDir(!existingOnly) : asked;
    if (dir_.empty()) {
        error = "no profile folder: set XDG_DATA_HOME or HOME, or pass --profile DIR";
        return false;
    }
    if (existingOnly) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(std::filesystem::path(dir_) / SqliteStore::kFileName, ec))
            return true;
        error = "there is no saved progress in " + dir_;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    // Creation reports no error for a folder that already exists, so the outcome is judged by
    // whether a directory is there now; ec only adds the reason.
    if (!std::filesystem::is_directory(dir_)) {
        error = "the profile folder " + dir_ + " can't be used" + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

namespace {
// A stored float as its shortest decimal form (0.79, not 0.7900000214576721).
double shortest(float f) {
    char text[32];
    // to_chars writes no terminator, so the digits are copied into a string before strtod reads
    // them. 0.79f becomes "0.79" and then the double nearest to 0.79.
    auto [end, ec] = std::to_chars(text, text + sizeof text, f);
    return ec == std::errc() ? std::strtod(std::string(text, end).c_str(), nullptr) : double(f);
}
} // namespace

std::string Profile::dumpJson(const SqliteStore& store) {
    // The int-array keys of the saved progress; their text is Base64 of a packed list.
    static const char* arrays[] = {"UnlockedVines", "UnlockedFlowers", "UnlockedTrees"};
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto& [key, value] : store.values()) {
        if (auto* i = std::get_if<int>(&value))
            out[key] = *i;
        else if (auto* f = std::get_if<float>(&value))
            out[key] = shortest(*f);
        else {
            const auto& text = std::get<std::string>(value);
            bool isArray = std::find(std::begin(arrays), std::end(arrays), key) != std::end(arrays);
            if (isArray)
                out[key] = {{"stored", text}, {"decoded", StoredValues::readIntArray(store, key)}};
            else
                out[key] = text;
        }
    }
    // Rows the game reads as missing are shown as they are in the file, bytes that aren't UTF-8 escaped.
    for (const auto& c : store.corrupt())
        out[escapeInvalidUtf8(c.key)] = {{"corrupt", c.reason},
                                         {"kind", escapeInvalidUtf8(c.kind)},
                                         {"stored", escapeInvalidUtf8(c.value)}};
    // The replace handler turns invalid UTF-8 left in a value into U+FFFD, where the default
    // handler would throw.
    return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace bramble
