#include "support/TinyHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace bramble::testing {

namespace {
// Waits for fd to be readable while the server runs; false once it stops.
bool readable(int fd, const std::atomic<bool>& stop) {
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        int n = poll(&p, 1, 20);
        if (n > 0) return true;
        if (n < 0) return false;
    }
    return false;
}
} // namespace

TinyHttpServer::TinyHttpServer(std::vector<Reply> script) : script_(std::move(script)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 8);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
}

TinyHttpServer::~TinyHttpServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
}

std::vector<TinyHttpServer::Request> TinyHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool TinyHttpServer::waitFor(size_t n, std::chrono::milliseconds most) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, most, [&] { return requests_.size() >= n; });
}

void TinyHttpServer::run() {
    while (readable(listener_, stop_)) {
        int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        serve(fd);
        close(fd);
    }
}

void TinyHttpServer::serve(int fd) {
    std::string in;
    char buf[8192];
    auto more = [&] {
        if (!readable(fd, stop_)) return false;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        in.append(buf, size_t(n));
        return true;
    };
    for (;;) { // requests kept alive on one connection
        size_t end;
        while ((end = in.find("\r\n\r\n")) == std::string::npos)
            if (!more()) return;
        Request r;
        std::string head = in.substr(0, end);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        r.method = first.substr(0, first.find(' '));
        r.path = first.substr(r.method.size() + 1, first.rfind(' ') - r.method.size() - 1);
        for (size_t at = lineEnd; at != std::string::npos && at < head.size();) {
            size_t next = head.find("\r\n", at + 2);
            std::string line =
                head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            if (size_t colon = line.find(':'); colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                r.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
            }
            at = next;
        }
        size_t length = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
        while (in.size() < end + 4 + length)
            if (!more()) return;
        r.body = in.substr(end + 4, length);
        in.erase(0, end + 4 + length);
        r.at = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(mutex_);
            size_t i = requests_.size();
            r.reply = i < script_.size() ? script_[i] : Reply{};
            requests_.push_back(r);
        }
        arrived_.notify_all();
        if (r.reply.kind == Kind::Close) { // mid-reply, as a dropped connection leaves it
            std::string part = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{";
            send(fd, part.data(), part.size(), MSG_NOSIGNAL);
            return;
        }
        if (r.reply.kind == Kind::Stall) {
            while (more()) {
            }
            return;
        }
        std::string reply = "HTTP/1.1 " + std::to_string(r.reply.status) +
                            " Scripted\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
}

std::string TinyHttpServer::gunzip(const std::string& bytes) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    std::string out;
    char buf[16384];
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

} // namespace bramble::testing
