#include "platform/services/CollectorUrl.h"

namespace bramble {

namespace {
// The length of "http://" or "https://" at the start, or 0.
size_t schemeLength(std::string_view text) {
    for (std::string_view scheme : {"http://", "https://"})
        if (text.substr(0, scheme.size()) == scheme) return scheme.size();
    return 0;
}
} // namespace

std::string CollectorUrl::withoutCredentials(std::string_view text) {
    size_t start = text.find("://");
    start = start == std::string_view::npos ? 0 : start + 3;
    // The authority ends at the path, query or fragment; an @ after that is part of them.
    size_t end = text.find_first_of("/?#", start);
    if (end == std::string_view::npos) end = text.size();
    size_t at = text.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, start)) + std::string(text.substr(start + at + 1));
}

std::optional<CollectorUrl> CollectorUrl::parse(std::string_view text, std::string& error) {
    std::string shown = withoutCredentials(text);
    size_t scheme = schemeLength(text);
    if (scheme == 0) {
        error = "the analytics collector must be an http:// or https:// address, not \"" + shown + "\"";
        return std::nullopt;
    }
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            error =
                "the analytics collector address \"" + shown + "\" has a space or control character in it";
            return std::nullopt;
        }
    std::string_view rest = text.substr(scheme);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (authority.empty() || authority.front() == ':') {
        error = "the analytics collector address \"" + shown + "\" names no host";
        return std::nullopt;
    }
    CollectorUrl url;
    url.text_ = std::string(text);
    url.shown_ = std::move(shown);
    return url;
}

} // namespace bramble
