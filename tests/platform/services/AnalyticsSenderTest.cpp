#include "platform/services/AnalyticsSender.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsEnvelope.h"
#include "support/TempDir.h"
#include "support/TinyHttpServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <thread>

namespace bramble {
namespace {

using namespace std::chrono_literals;
using Server = testing::TinyHttpServer;
using Ms = AnalyticsSender::Ms;

// The real rules on a shorter clock.
AnalyticsSender::Settings quick() {
    AnalyticsSender::Settings s;
    s.batchAge = 150ms;
    s.timeout = 300ms;
    s.firstRetry = 40ms;
    s.lastRetry = 160ms;
    return s;
}

struct Rig {
    TempDir dir;
    std::shared_ptr<AnalyticsQueue> queue;
    explicit Rig(int64_t capacity = AnalyticsQueue::kCapacity) {
        std::string error;
        queue = AnalyticsQueue::open(dir.str(), error, capacity);
        EXPECT_TRUE(queue) << error;
    }
    void add(int n, AnalyticsSender* sender = nullptr) {
        for (int i = 0; i < n; ++i) {
            queue->append(AnalyticsEnvelope::eventJson(AnalyticsEnvelope::randomId(), "level_start",
                                                       {{"level", i + 1}}, AnalyticsEnvelope::nowMs(),
                                                       {"s", queue->device(), "1.0.0", "desktop"}));
            if (sender) sender->eventQueued();
        }
    }
    std::unique_ptr<AnalyticsSender> sender(const Server& server, AnalyticsSender::Settings s = quick()) {
        std::string error;
        auto url = CollectorUrl::parse(server.url(), error);
        return std::make_unique<AnalyticsSender>(queue, *url, s);
    }
};

nlohmann::json body(const Server::Request& r) {
    return nlohmann::json::parse(Server::gunzip(r.body));
}

std::vector<std::string> ids(const Server::Request& r) {
    std::vector<std::string> out;
    nlohmann::json b = body(r);
    for (auto& e : b["events"])
        out.push_back(e["id"]);
    return out;
}

TEST(AnalyticsSender, RepliesDecideWhetherABatchIsKept) {
    using V = AnalyticsSender::Verdict;
    const std::pair<long, V> cases[] = {
        {200, V::Delivered}, {204, V::Delivered}, {299, V::Delivered}, {500, V::Retry},
        {503, V::Retry},     {429, V::Retry},     {302, V::Retry},     {0, V::Retry},
        {400, V::Refused},   {404, V::Refused},   {413, V::Refused},   {499, V::Refused},
    };
    for (auto [status, verdict] : cases)
        EXPECT_EQ(AnalyticsSender::verdict(status), verdict) << status;
}

TEST(AnalyticsSender, RetryWaitsDoubleToTheCapWithJitterInTheirUpperHalf) {
    AnalyticsSender::Settings s; // 1 s, doubling, at most 5 min
    struct Case {
        int attempt;
        double u;
        int64_t ms;
    };
    const Case cases[] = {
        {1, 0.0, 500},    {1, 0.999999, 999}, {2, 0.5, 1500},    {3, 1.0, 4000},
        {9, 1.0, 256000}, {10, 0.0, 150000},  {10, 1.0, 300000}, {1000, 1.0, 300000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnalyticsSender::retryDelay(c.attempt, c.u, s).count(), c.ms) << c.attempt << " " << c.u;
}

TEST(AnalyticsSender, BatchesAreGzipJsonOfAtMost200AndEveryEventLeavesOnce) {
    Rig rig;
    rig.add(450); // left from an earlier run: they go at once
    Server server;
    auto sender = rig.sender(server);
    ASSERT_TRUE(server.waitFor(3, 5s));
    sender->finish(1s);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    std::set<std::string> seen;
    std::vector<size_t> sizes;
    for (auto& r : requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/events");
        EXPECT_EQ(r.headers["content-type"], "application/json");
        EXPECT_EQ(r.headers["content-encoding"], "gzip");
        auto b = body(r);
        EXPECT_EQ(b.size(), 2u) << b.dump(); // "events" and "dropped", nothing else
        EXPECT_EQ(b["dropped"], 0);
        sizes.push_back(b["events"].size());
        for (auto& id : ids(r))
            EXPECT_TRUE(seen.insert(id).second) << id << " sent twice";
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{200, 200, 50}));
    EXPECT_EQ(rig.queue->size(), 0);
}

TEST(AnalyticsSender, AFewEventsWaitForTheBatchAgeAndAFullBatchGoesAtOnce) {
    Rig rig;
    Server server;
    auto s = quick();
    s.batchAge = 400ms;
    auto sender = rig.sender(server, s);
    auto start = std::chrono::steady_clock::now();
    rig.add(3, sender.get());
    EXPECT_FALSE(server.waitFor(1, 200ms));
    ASSERT_TRUE(server.waitFor(1, 3s));
    EXPECT_GE(server.requests()[0].at - start, 400ms - 5ms);
    EXPECT_EQ(ids(server.requests()[0]).size(), 3u);

    start = std::chrono::steady_clock::now();
    rig.add(200, sender.get());
    ASSERT_TRUE(server.waitFor(2, 3s));
    EXPECT_LT(server.requests()[1].at - start, 400ms); // full: no waiting for the age
    EXPECT_EQ(ids(server.requests()[1]).size(), 200u);
    sender->finish(1s);
}

TEST(AnalyticsSender, FailuresKeepTheBatchAndRetryWithGrowingWaitsUntilItIsTaken) {
    using K = Server::Kind;
    Server server({{K::Status, 500}, {K::Status, 429}, {K::Close}, {K::Stall}, {K::Status, 503}});
    Rig rig(5);
    rig.add(8); // 3 over the bound: their count rides with the batch until it is delivered
    LogCapture log;
    auto sender = rig.sender(server);
    ASSERT_TRUE(server.waitFor(6, 10s));
    sender->finish(1s);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    for (auto& r : requests) {
        EXPECT_EQ(ids(r), ids(requests[0])) << "the same batch each time";
        EXPECT_EQ(body(r)["dropped"], 3);
    }
    // Each wait is at least half its doubled (capped) delay; the stall adds its timeout.
    const Ms least[] = {20ms, 40ms, 80ms, 80ms + 300ms, 80ms};
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i].at - requests[i - 1].at, least[i - 1] - 2ms) << "retry " << i;
    EXPECT_EQ(rig.queue->size(), 0);
    EXPECT_EQ(rig.queue->dropped(), 0);
    auto counts = sender->counts();
    EXPECT_EQ(counts.retried, 5);
    EXPECT_EQ(counts.delivered, 1);
    EXPECT_EQ(log.count("analytics: the collector takes events again"), 1);
}

TEST(AnalyticsSender, ARefusedBatchIsDroppedWithOneLineAndTheRestGoOn) {
    Server server({{Server::Kind::Status, 400}});
    Rig rig;
    rig.add(250);
    LogCapture log;
    auto sender = rig.sender(server);
    ASSERT_TRUE(server.waitFor(2, 5s));
    sender->finish(1s);
    EXPECT_EQ(ids(server.requests()[0]).size(), 200u);
    EXPECT_EQ(ids(server.requests()[1]).size(), 50u);
    EXPECT_EQ(rig.queue->size(), 0);
    EXPECT_EQ(sender->counts().refused, 1);
    EXPECT_EQ(
        log.count("analytics: the collector refused a batch of 200 events (HTTP 400); the batch is dropped"),
        1);
}

TEST(AnalyticsSender, APauseSendsAtOnceAndQuitGivesUpInTimeKeepingTheRest) {
    Server server({{Server::Kind::Status, 200}, {Server::Kind::Stall}});
    Rig rig;
    auto s = quick();
    s.batchAge = 60s;
    s.timeout = 10s;
    auto sender = rig.sender(server, s);
    rig.add(3, sender.get());
    sender->flush();
    ASSERT_TRUE(server.waitFor(1, 2s));

    rig.add(2, sender.get());
    auto start = std::chrono::steady_clock::now();
    sender->finish(300ms); // the collector never answers this one
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 1s);
    EXPECT_EQ(rig.queue->size(), 2);
}

TEST(AnalyticsSender, QuitWithNoCollectorListeningIsQuick) {
    Rig rig;
    std::string error;
    auto url = CollectorUrl::parse("http://127.0.0.1:9/events", error); // the discard port: refused
    rig.add(3);
    AnalyticsSender sender(rig.queue, *url, quick());
    std::this_thread::sleep_for(50ms);
    auto start = std::chrono::steady_clock::now();
    sender.finish(1s);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_EQ(rig.queue->size(), 3);
    EXPECT_GE(sender.counts().retried, 1);
}

} // namespace
} // namespace bramble
