#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace bramble {

namespace {
struct LogState {
    std::mutex mutex; // the store's writer and the GL start log from their threads
    std::ofstream file;
    std::string path;
    bool echo = true;
    LogLevel minEcho = LogLevel::Warning;
    LogCapture* capture = nullptr;
    // The last line written and how many times it came in a row.
    LogLevel lastLevel = LogLevel::Debug;
    std::string last;
    int repeats = 0;
};
LogState& state() {
    static LogState s;
    return s;
}
const char* filePrefix(LogLevel l) {
    switch (l) {
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    default:
        return "debug: ";
    }
}
// On a terminal the game's chatter goes bare; in a browser console the level picks the stream.
const char* echoPrefix(LogLevel l) {
    return l == LogLevel::Debug ? "" : filePrefix(l);
}

void emit(LogState& s, LogLevel level, std::string_view text) {
    if (s.echo && level >= s.minEcho) {
#ifdef __EMSCRIPTEN__
        // stdout is the console's log, stderr its errors.
        std::FILE* out = level == LogLevel::Debug ? stdout : stderr;
#else
        std::FILE* out = stderr;
#endif
        std::fprintf(out, "%s%.*s\n", echoPrefix(level), int(text.size()), text.data());
    }
    if (s.path.empty()) return;
    // A failed write (a full disk) leaves the stream failed for good: start it again for this line.
    if (!s.file.is_open() || !s.file.good()) {
        s.file.close();
        s.file.clear();
        s.file.open(s.path, std::ios::app);
    }
    s.file << filePrefix(level) << text << '\n' << std::flush;
}

void endRun(LogState& s) {
    if (s.repeats > 1) emit(s, s.lastLevel, "… (×" + std::to_string(s.repeats) + ")");
    s.repeats = 0;
    s.last.clear();
}
} // namespace

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.capture) s.capture->lines_.push_back({level, std::string(text)});
    if (s.repeats > 0 && level == s.lastLevel && text == s.last) {
        ++s.repeats;
        return;
    }
    endRun(s);
    emit(s, level, text);
    s.lastLevel = level;
    s.last.assign(text);
    s.repeats = 1;
}

void Log::flush() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    endRun(s);
}

void Log::setFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    endRun(s);
    if (s.file.is_open()) s.file.close();
    s.file.clear();
    s.path = path;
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
