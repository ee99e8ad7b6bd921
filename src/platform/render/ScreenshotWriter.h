#pragma once
#include <glm/glm.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bramble {

// Writes pictures to PNG files on a worker thread, so that a run taking many pictures does not wait
// for their compression. A few pictures wait at most (write() then blocks), so memory stays small.
// Failures come back to the caller's thread through takeErrors(): the log is not for other threads.
class ScreenshotWriter {
  public:
    ScreenshotWriter() = default;
    ~ScreenshotWriter(); // waits for every picture given
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // `rgba`: top-down rows of size.x * 4 bytes.
    void write(std::string path, glm::ivec2 size, std::vector<unsigned char> rgba);
    void finish(); // returns once every picture given has been written (or has failed)
    std::vector<std::string> takeErrors();

    // The same, here and now.
    static bool writePng(const std::string& path, glm::ivec2 size, const unsigned char* rgba,
                         std::string& error);

    static constexpr size_t kMaxWaiting = 4;

  private:
    struct Job {
        std::string path;
        glm::ivec2 size;
        std::vector<unsigned char> rgba;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, progress_;
    std::deque<Job> jobs_;
    bool busy_ = false, stop_ = false;
    std::vector<std::string> errors_;
    std::thread worker_;
};

} // namespace bramble
