#include "platform/services/AnalyticsCapture.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace bramble {
namespace {

namespace fs = std::filesystem;

TEST(JsonLinesAnalytics, LineFormat) {
    struct Case {
        std::string name;
        AnalyticsParams params;
        std::string line;
    };
    const Case cases[] = {
        {"level_start", {{"level", 2}}, R"({"event": "level_start", "params": {"level": 2}})"},
        {"quit", {}, R"({"event": "quit", "params": {}})"},
        // Order as given, not sorted; bools as true/false, negative numbers, escaped text.
        {"shop",
         {{"z", true}, {"a", -3}, {"item", std::string("say \"hi\"\n")}, {"ok", false}},
         R"({"event": "shop", "params": {"z": true, "a": -3, "item": "say \"hi\"\n", "ok": false}})"},
    };
    for (auto& c : cases) {
        // Compared as exact text, so spacing and the order of the parameters are part of the
        // format.
        EXPECT_EQ(JsonLinesAnalytics::formatLine(c.name, c.params), c.line);
        // Checks the expected text itself, so a mistake in the table cannot fix a format that is
        // not JSON.
        EXPECT_TRUE(nlohmann::json::accept(c.line)) << c.line;
    }
}

TEST(JsonLinesAnalytics, AppendsOneFlushedLinePerEvent) {
    // mkdtemp writes the final name over the X characters, so it needs a writable string and not a
    // literal.
    std::string tmpl = (fs::temp_directory_path() / "bramble-analytics-XXXXXX").string();
    // Only the parent exists at this point; open has to create the profile folder itself.
    fs::path dir = fs::path(mkdtemp(tmpl.data())) / "profile";
    // Opens the file afresh on each call, so it sees only what the writer has already handed to
    // the system.
    auto readLines = [&] {
        std::vector<std::string> lines;
        std::ifstream in(dir / JsonLinesAnalytics::kFileName);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    };
    std::string error;
    {
        auto a = JsonLinesAnalytics::open(dir.string(), error);
        ASSERT_TRUE(a) << error;
        a->reportEvent("level_start", {{"level", 1}});
        EXPECT_EQ(readLines().size(), 1u); // on disk before the writer closes
    }
    // The first writer is gone by now. Opening the same folder again must append, or the
    // level_start line would be lost.
    auto a = JsonLinesAnalytics::open(dir.string(), error);
    ASSERT_TRUE(a) << error;
    a->reportEvent("level_end", {{"level", 1}, {"won", true}});
    auto lines = readLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"event": "level_start", "params": {"level": 1}})");
    EXPECT_EQ(lines[1], R"({"event": "level_end", "params": {"level": 1, "won": true}})");

    // A plain file stands where a folder is needed, so open has to return null.
    std::ofstream(dir.parent_path() / "file") << "x";
    EXPECT_FALSE(JsonLinesAnalytics::open((dir.parent_path() / "file").string(), error));
    // With an error code the cleanup does not throw, so a leftover folder cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir.parent_path(), ec);
}

TEST(AnalyticsCapture, LooksUpEventsAndTypedParams) {
    testing::HeadlessWorld w;
    auto* service = w->service<AnalyticsService>();
    // Events are reported through the service and read through the capture, which works only if
    // both are one object.
    ASSERT_EQ(service, &w.analytics());
    service->reportEvent("level_start", {{"level", 1}});
    service->reportEvent("level_start", {{"level", 2}, {"mode", std::string("hard")}});
    service->reportEvent("level_end", {});

    auto& cap = w.analytics();
    EXPECT_EQ(cap.count("level_start"), 2);
    EXPECT_EQ(cap.count("nothing"), 0);
    // An unknown name gives null, so callers must check before they follow the pointer.
    EXPECT_EQ(cap.last("nothing"), nullptr);
    EXPECT_EQ(cap.first("level_start")->intParam("level"), 1);
    EXPECT_EQ(cap.last("level_start")->intParam("level"), 2);
    EXPECT_EQ(cap.last("level_start")->stringParam("mode"), "hard");
    EXPECT_EQ(cap.last("level_start")->intParam("mode"), std::nullopt); // present, but text
    // Names keep the order of reporting and repeat for repeated events.
    EXPECT_EQ(cap.names(), (std::vector<std::string>{"level_start", "level_start", "level_end"}));
}

TEST(HeadlessServices, StoreAndSocialAreAttached) {
    testing::HeadlessWorld w;
    EXPECT_EQ(w->service<KeyValueStore>(), &w.store());
    auto* social = w->service<SocialService>();
    ASSERT_EQ(social, &w.social());
    EXPECT_FALSE(social->isInitialized());
    social->initialize();
    social->initialize();
    EXPECT_TRUE(social->isInitialized());
    // The second call changes no state but is still counted, so a test can notice code that
    // initializes twice.
    EXPECT_EQ(w.social().initializeCalls(), 2);
}

} // namespace
} // namespace bramble
