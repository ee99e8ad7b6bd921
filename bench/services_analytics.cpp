// What one analytics report costs the game's thread: the JSON line, the event's envelope (its random
// id) and its own transaction in the queue's write-ahead log, with the queue empty and with it full
// (each append then also drops the oldest). Nothing is delivered: the sender works on its own thread.
#include "platform/services/AnalyticsClient.h"
#include "platform/services/AnalyticsQueue.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Profile {
    fs::path dir;
    Profile() {
        std::string tmpl = (fs::temp_directory_path() / "bramble-bench-analytics-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
    }
    ~Profile() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

const bramble::AnalyticsParams kAdReport = {{"ad_type", std::string("rewarded")},
                                            {"placement", std::string("get_item_in_store")},
                                            {"result", std::string("success")},
                                            {"connection", true}};

void BM_ReportEvent(benchmark::State& state) {
    Profile p;
    bramble::AnalyticsClient client({p.dir.string(), std::nullopt, "bench", {}});
    for (auto _ : state)
        client.reportEvent("video_ads_started", kAdReport);
}
BENCHMARK(BM_ReportEvent)->Unit(benchmark::kMicrosecond);

void BM_EventEnvelope(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(bramble::AnalyticsEnvelope::eventJson(
            bramble::AnalyticsEnvelope::randomId(), "video_ads_started", kAdReport, 0, {}));
}
BENCHMARK(BM_EventEnvelope)->Unit(benchmark::kMicrosecond);

// Argument 1: a sender is there, so the checkpoints (and their syncs) are its, every 200 events.
void BM_AppendToAFullQueue(benchmark::State& state) {
    Profile p;
    std::string error;
    auto queue = bramble::AnalyticsQueue::open(p.dir.string(), error, 1000);
    std::string event = bramble::AnalyticsEnvelope::eventJson(bramble::AnalyticsEnvelope::randomId(),
                                                              "video_ads_started", kAdReport, 0, {});
    for (int i = 0; i < 1000; ++i)
        queue->append(event);
    bool sender = state.range(0) == 1;
    if (sender) queue->leaveCheckpointsToReader();
    int n = 0;
    for (auto _ : state) {
        queue->append(event);
        if (sender && ++n % 200 == 0) {
            state.PauseTiming();
            queue->checkpoint();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AppendToAFullQueue)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
