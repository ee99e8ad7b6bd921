#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine's log: stderr, optionally a file, and a capture that tests read.
class Log {
  public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    static void setFile(const std::string& path); // empty closes it
    static void setEcho(bool toStderr);           // headless runs keep stderr quiet
    static void setMinimumEchoLevel(LogLevel l);
};

// While one lives, every line is also kept here.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const; // a line equal to text
    int count(std::string_view text) const;
    bool containsSubstring(std::string_view text) const;
    void clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<LogLine> lines_;
    LogCapture* previous_;
};

} // namespace bramble
