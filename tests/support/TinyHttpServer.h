#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bramble::testing {

// An HTTP server on 127.0.0.1 for tests, one connection at a time: each request gets the next reply of
// its script (a status, the connection closed unanswered, or no answer at all until the client gives
// up), and 200 once the script has run out.
class TinyHttpServer {
  public:
    enum class Kind { Status, Close, Stall };
    struct Reply {
        Kind kind = Kind::Status;
        int status = 200;
    };
    struct Request {
        std::string method, path;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;                           // as it came (still compressed)
        std::chrono::steady_clock::time_point at;
        Reply reply;
    };

    explicit TinyHttpServer(std::vector<Reply> script = {});
    ~TinyHttpServer();
    TinyHttpServer(const TinyHttpServer&) = delete;
    TinyHttpServer& operator=(const TinyHttpServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    std::vector<Request> requests() const;
    // Waits until `n` requests have come; false if `most` passed first.
    bool waitFor(size_t n, std::chrono::milliseconds most) const;

    static std::string gunzip(const std::string& bytes);

  private:
    void run();
    void serve(int fd);

    int listener_ = -1, port_ = 0;
    std::vector<Reply> script_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Request> requests_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace bramble::testing
