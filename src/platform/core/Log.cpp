/*
 * Sends each line to stderr, an optional file and the current capture, all reached through one
 * shared static state. The echo switch and minimum level filter stderr only; the file and the
 * capture receive every level. Captures chain through previous_, so they must end in the reverse
 * order of their creation.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace bramble {

namespace {
struct LogState {
    std::ofstream file;
    bool echo = true;
    LogLevel minEcho = LogLevel::Info;
    LogCapture* capture = nullptr;
};
LogState& state() {
    // Built on first use, so logging also works during the static initialisation of other files.
    static LogState s;
    return s;
}
const char* prefix(LogLevel l) {
    switch (l) {
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    default:
        return "";
    }
}
} // namespace

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    // The length is passed along because a string_view need not end in a null character.
    if (s.echo && level >= s.minEcho)
        std::fprintf(stderr, "%s%.*s\n", prefix(level), int(text.size()), text.data());
    if (s.file.is_open()) s.file << prefix(level) << text << '\n' << std::flush;
    if (s.capture) s.capture->lines_.push_back({level, std::string(text)});
}

void Log::setFile(const std::string& path) {
    auto& s = state();
    if (s.file.is_open()) s.file.close();
    // Append mode keeps the lines of earlier runs.
    if (!path.empty()) s.file.open(path, std::ios::app);
}

void Log::setEcho(bool on) {
    state().echo = on;
}
void Log::setMinimumEchoLevel(LogLevel l) {
    state().minEcho = l;
}

LogCapture::LogCapture() : previous_(state().capture) {
    state().capture = this;
}
LogCapture::~LogCapture() {
    state().capture = previous_;
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](auto& l) { return l.text == text; }));
}

bool LogCapture::containsSubstring(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](auto& l) { return l.text.find(text) != std::string::npos; });
}

} // namespace bramble
