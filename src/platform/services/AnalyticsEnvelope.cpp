#include "platform/services/AnalyticsEnvelope.h"

#include <nlohmann/json.hpp>
#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

#include <chrono>
#include <random>

#include <unistd.h> // getentropy

namespace bramble {

std::string AnalyticsEnvelope::randomId() {
    // One call to the system's generator: std::random_device may sit on a CPU instruction that takes
    // tens of microseconds a word, which the game's thread would pay for every event.
    unsigned char bytes[16];
    if (getentropy(bytes, sizeof bytes) != 0) {
        static thread_local std::random_device device;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id(32, '0');
    for (size_t i = 0; i < sizeof bytes; ++i) {
        id[2 * i] = kHex[bytes[i] >> 4];
        id[2 * i + 1] = kHex[bytes[i] & 0xf];
    }
    return id;
}

int64_t AnalyticsEnvelope::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string AnalyticsEnvelope::eventJson(std::string_view id, std::string_view name,
                                         const AnalyticsParams& params, int64_t timeMs,
                                         const Origin& origin) {
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    for (const auto& [key, value] : params)
        std::visit([&p, &key = key](const auto& v) { p[key] = v; }, value);
    nlohmann::ordered_json e = {{"id", id},
                                {"name", name},
                                {"params", std::move(p)},
                                {"time", timeMs},
                                {"session", origin.session},
                                {"device", origin.device},
                                {"build", origin.build},
                                {"platform", origin.platform}};
    // Texts come from game data: bytes that are not UTF-8 are replaced, never refused.
    return e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string AnalyticsEnvelope::batchJson(const std::vector<std::string>& events, int64_t dropped) {
    std::string body = "{\"events\": [";
    for (size_t i = 0; i < events.size(); ++i) {
        if (i) body += ", ";
        body += events[i];
    }
    body += "], \"dropped\": " + std::to_string(dropped) + "}";
    return body;
}

#ifndef __EMSCRIPTEN__ // the page compresses in the browser
std::string AnalyticsEnvelope::gzip(std::string_view bytes) {
    z_stream z{};
    // 15 + 16: a gzip header and trailer around the deflate stream, not zlib's own.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&z, uLong(bytes.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}
#endif

} // namespace bramble
