#include "platform/services/AnalyticsEnvelope.h"
#include "platform/services/CollectorUrl.h"
#include "support/TinyHttpServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace bramble {
namespace {

TEST(AnalyticsEnvelope, AnEventCarriesItsIdOriginAndParamsInOrder) {
    std::string json = AnalyticsEnvelope::eventJson("0123456789abcdef0123456789abcdef", "video_ads_started",
                                                    {{"ad_type", std::string("rewarded")},
                                                     {"placement", std::string("get_item_in_store")},
                                                     {"result", std::string("success")},
                                                     {"connection", true}},
                                                    1767484800123, {"s", "d", "1.0.0", "desktop"});
    EXPECT_EQ(json, R"({"id":"0123456789abcdef0123456789abcdef","name":"video_ads_started",)"
                    R"("params":{"ad_type":"rewarded","placement":"get_item_in_store","result":"success",)"
                    R"("connection":true},"time":1767484800123,"session":"s","device":"d","build":"1.0.0",)"
                    R"("platform":"desktop"})");
    // Bytes that are not UTF-8 (game data) still give JSON.
    EXPECT_TRUE(
        nlohmann::json::accept(AnalyticsEnvelope::eventJson("x", "e", {{"t", std::string("\xff")}}, 0, {})));

    std::string batch = AnalyticsEnvelope::batchJson({json, json}, 7);
    auto parsed = nlohmann::json::parse(batch);
    EXPECT_EQ(parsed["events"].size(), 2u);
    EXPECT_EQ(parsed["dropped"], 7);
    EXPECT_EQ(AnalyticsEnvelope::batchJson({}, 0), R"({"events": [], "dropped": 0})");
    EXPECT_EQ(testing::TinyHttpServer::gunzip(AnalyticsEnvelope::gzip(batch)), batch);
}

TEST(AnalyticsEnvelope, IdsAre32LowercaseHexDigitsAndDontRepeat) {
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i) {
        std::string id = AnalyticsEnvelope::randomId();
        ASSERT_EQ(id.size(), 32u);
        ASSERT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 1000u);
}

TEST(CollectorUrl, OnlyHttpAddressesWithAHostAreTakenAndCredentialsNeverShow) {
    struct Case {
        const char* text;
        bool taken;
        const char* shown; // as logs and messages show it
    };
    const Case cases[] = {
        {"http://127.0.0.1:8000/events", true, "http://127.0.0.1:8000/events"},
        {"https://collector.example/events?k=1", true, "https://collector.example/events?k=1"},
        {"https://user:secret@collector.example/events", true, "https://collector.example/events"},
        {"http://collector.example/e?next=a@b", true, "http://collector.example/e?next=a@b"},
        {"ftp://user:secret@collector.example/events", false, "ftp://collector.example/events"},
        {"file:///etc/passwd", false, "file:///etc/passwd"},
        {"collector.example/events", false, "collector.example/events"},
        {"HTTP//x", false, "HTTP//x"},
        {"", false, ""},
        {"http://", false, "http://"},
        {"http://user:secret@/events", false, "http:///events"},
        {"http://:8000/events", false, "http://:8000/events"},
        {"http://collector.example/a b", false, "http://collector.example/a b"},
        {"http://collector.example/\n", false, "http://collector.example/\n"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto url = CollectorUrl::parse(c.text, error);
        EXPECT_EQ(bool(url), c.taken) << c.text << ": " << error;
        EXPECT_EQ(CollectorUrl::withoutCredentials(c.text), c.shown);
        if (url) {
            EXPECT_EQ(url->text(), c.text);
            EXPECT_EQ(url->shown(), c.shown);
        } else {
            EXPECT_FALSE(error.empty());
        }
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

} // namespace
} // namespace bramble
