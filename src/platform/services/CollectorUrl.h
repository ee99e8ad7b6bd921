#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// The address analytics batches are posted to. Only http:// and https:// with a host are taken: curl
// would otherwise happily write to file:// or talk to other protocols.
class CollectorUrl {
  public:
    // The URL when it can be used; otherwise null and `error` says why (without any credentials).
    static std::optional<CollectorUrl> parse(std::string_view text, std::string& error);

    const std::string& text() const { return text_; }
    // The URL with any user:password@ taken out, for logs and messages.
    const std::string& shown() const { return shown_; }
    // Any text with the credentials of a URL in it taken out (also for a URL that was refused).
    static std::string withoutCredentials(std::string_view text);

  private:
    std::string text_, shown_;
};

} // namespace bramble
