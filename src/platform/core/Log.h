#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// Info is the game's own chatter: the log file keeps it as "debug".
enum class LogLevel { Debug, Info = Debug, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine's log: a file with every line and its level, stderr for what a player should see
// (warnings and errors unless asked for more), and a capture that tests read. A run of identical
// lines is written once, then counted: "… (×N)".
class Log {
  public:
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    static void setFile(const std::string& path); // empty closes it
    static void setEcho(bool toStderr);
    static void setMinimumEchoLevel(LogLevel l); // default: warnings
    // Writes the count of a pending run of repeats (at exit, before the file closes).
    static void flush();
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
