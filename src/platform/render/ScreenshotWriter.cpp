#include "platform/render/ScreenshotWriter.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace bramble {

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool ScreenshotWriter::writePng(const std::string& path, glm::ivec2 size, const unsigned char* rgba,
                                std::string& error) {
    if (size.x <= 0 || size.y <= 0) {
        error = "screenshot: the window has no pixels";
        return false;
    }
    // Compressed into memory, then written and closed with every result checked: the library's own
    // file writer ignores failed writes, and a full disk left cut pictures that read as success.
    // Flat-shaded pictures compress best with no row filter, and trying all five per row (the
    // library's default) took half the time of a picture; an opaque one drops its alpha as well.
    static std::once_flag unfiltered;
    std::call_once(unfiltered, [] { stbi_write_force_png_filter = 0; });
    size_t pixels = size_t(size.x) * size_t(size.y);
    bool opaque = true;
    for (size_t i = 0; i < pixels && opaque; ++i)
        opaque = rgba[i * 4 + 3] == 255;
    std::vector<unsigned char> rgb;
    if (opaque) {
        rgb.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i)
            std::memcpy(&rgb[i * 3], &rgba[i * 4], 3);
    }
    int channels = opaque ? 3 : 4;
    std::vector<unsigned char> png;
    auto append = [](void* to, void* bytes, int n) {
        auto* out = static_cast<std::vector<unsigned char>*>(to);
        out->insert(out->end(), static_cast<unsigned char*>(bytes), static_cast<unsigned char*>(bytes) + n);
    };
    if (!stbi_write_png_to_func(append, &png, size.x, size.y, channels, opaque ? rgb.data() : rgba,
                                size.x * channels)) {
        error = "screenshot: could not compress " + path;
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "screenshot: could not write " + path + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    written = std::fflush(f) == 0 && written;
    int why = errno;
    written = std::fclose(f) == 0 && written;
    if (!written) {
        std::remove(path.c_str()); // no cut picture left to pass for a whole one
        error = "screenshot: could not write " + path + ": " + std::strerror(why ? why : errno);
        return false;
    }
    return true;
}

void ScreenshotWriter::write(std::string path, glm::ivec2 size, std::vector<unsigned char> rgba) {
#ifdef __EMSCRIPTEN__
    // No worker threads in the browser build.
    std::string error;
    if (!writePng(path, size, rgba.data(), error)) errors_.push_back(error);
#else
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    progress_.wait(lock, [&] { return jobs_.size() < kMaxWaiting; });
    jobs_.push_back({std::move(path), size, std::move(rgba)});
    lock.unlock();
    wake_.notify_one();
#endif
}

void ScreenshotWriter::finish() {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

std::vector<std::string> ScreenshotWriter::takeErrors() {
    std::lock_guard lock(mutex_);
    return std::exchange(errors_, {});
}

void ScreenshotWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return; // stopping, and nothing left to write
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        progress_.notify_all();
        std::string error;
        bool ok = writePng(job.path, job.size, job.rgba.data(), error);
        lock.lock();
        if (!ok) errors_.push_back(error);
        busy_ = false;
        progress_.notify_all();
    }
}

} // namespace bramble
