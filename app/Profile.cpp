#include "Profile.h"

#include "game/StoredValues.h"
#include "platform/services/SqliteStore.h"
#include "platform/services/Utf8.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace bramble {

Profile::~Profile() {
    if (lockFd_ >= 0) close(lockFd_);
    if (temporary_ && !dir_.empty()) {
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

bool Profile::lock(std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)error;
    return true; // one page, one game
#else
    std::string path = (std::filesystem::path(dir_) / kLockName).string();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "the profile folder " + dir_ + " can't be locked: " + std::strerror(errno);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        std::string why = std::strerror(errno);
        char pid[32] = {};
        ssize_t n = pread(fd, pid, sizeof pid - 1, 0);
        close(fd);
        std::string who = n > 0 ? std::string(pid, size_t(n)) : std::string("unknown");
        who.erase(who.find_last_not_of(" \n") + 1);
        error = held ? "the profile " + dir_ + " is in use by another Bramble (pid " + who + ")"
                     : "the profile folder " + dir_ + " can't be locked: " + why;
        return false;
    }
    // The number is only for a second run's message: the lock holds without it.
    std::string pid = std::to_string(getpid()) + "\n";
    bool wrote = ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == ssize_t(pid.size());
    (void)wrote;
    lockFd_ = fd;
    return true;
#endif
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
    // The ordered object finds a key by walking its rows: add rows directly, so a large store stays linear.
    auto& rows = out.get_ref<nlohmann::ordered_json::object_t&>();
    std::unordered_set<std::string> keys;
    auto add = [&](std::string key, nlohmann::ordered_json value) {
        if (keys.insert(key).second)
            rows.emplace_back(std::move(key), std::move(value));
        else
            out[key] = std::move(value); // two corrupt keys that escape alike: the last one shows
    };
    for (auto& [key, value] : store.values()) {
        if (auto* i = std::get_if<int>(&value))
            add(key, *i);
        else if (auto* f = std::get_if<float>(&value))
            add(key, shortest(*f));
        else {
            const auto& text = std::get<std::string>(value);
            bool isArray = std::find(std::begin(arrays), std::end(arrays), key) != std::end(arrays);
            if (isArray)
                add(key, {{"stored", text}, {"decoded", StoredValues::readIntArray(store, key)}});
            else
                add(key, text);
        }
    }
    // Rows the game reads as missing are shown as they are in the file, bytes that aren't UTF-8 escaped.
    for (const auto& c : store.corrupt())
        add(escapeInvalidUtf8(c.key), {{"corrupt", c.reason},
                                       {"kind", escapeInvalidUtf8(c.kind)},
                                       {"stored", escapeInvalidUtf8(c.value)}});
    return out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace bramble
