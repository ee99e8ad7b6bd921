/*
 * Appends analytics events to a file, one JSON object a line. open() prepares the folder and
 * creates the object only once fopen has succeeded, so file_ is not null in reportEvent() or the
 * destructor. reportEvent() builds its line with formatLine() and writes it out.
 */
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/SqliteStore.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace bramble {

namespace {
// A JSON string literal, escaped as the standard requires (names and texts come from game data).
std::string jsonString(std::string_view s) {
    // The replace handler turns invalid UTF-8 into U+FFFD, where the default one would make dump()
    // throw.
    return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

std::unique_ptr<JsonLinesAnalytics> JsonLinesAnalytics::open(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    if (!prepareProfileDir(dir, "write analytics to", error)) return nullptr;
    std::string path = (fs::path(dir) / kFileName).string();
    // Append mode keeps the lines of earlier runs.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<JsonLinesAnalytics>(new JsonLinesAnalytics(f, path));
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    std::fclose(file_);
}

// Joins the text by hand in the order of params: an int 2 is written bare, a bool as true or
// false, a text quoted and escaped. No parameters give an empty {}.
std::string JsonLinesAnalytics::formatLine(std::string_view name, const AnalyticsParams& params) {
    std::string line = "{\"event\": " + jsonString(name) + ", \"params\": {";
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) line += ", ";
        line += jsonString(params[i].first) + ": ";
        const auto& v = params[i].second;
        if (auto* n = std::get_if<int>(&v))
            line += std::to_string(*n);
        else if (auto* b = std::get_if<bool>(&v))
            line += *b ? "true" : "false";
        else
            line += jsonString(std::get<std::string>(v));
    }
    line += "}}";
    return line;
}

void JsonLinesAnalytics::reportEvent(std::string_view name, const AnalyticsParams& params) {
    std::string line = formatLine(name, params);
    line += '\n';
    // A short write or a failed flush is only logged; the event is not tried again.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
        Log::warning("analytics: could not write to " + path_);
}

} // namespace bramble
