#pragma once
#include "platform/services/Analytics.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// What the game sends a collector: each event with its own id and where it came from, and batches of
// them. One event:
//   {"id": "<32 hex>", "name": "level_start", "params": {"level": 2}, "time": <ms since the epoch>,
//    "session": "<32 hex>", "device": "<32 hex>", "build": "1.0.0", "platform": "desktop"}
// A batch: {"events": [...], "dropped": N}, posted gzip-compressed.
class AnalyticsEnvelope {
  public:
    // Same for every event of one run of the game.
    struct Origin {
        std::string session, device, build, platform;
    };

    // A random 128-bit id as 32 lowercase hex digits: a collector drops repeats by it.
    static std::string randomId();
    static int64_t nowMs();
    static std::string eventJson(std::string_view id, std::string_view name, const AnalyticsParams& params,
                                 int64_t timeMs, const Origin& origin);
    // Events are eventJson() texts, put in as they are.
    static std::string batchJson(const std::vector<std::string>& events, int64_t dropped);
    // gzip (RFC 1952) of the bytes, as Content-Encoding: gzip expects.
    static std::string gzip(std::string_view bytes);
};

} // namespace bramble
