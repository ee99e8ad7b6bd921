// Scene loading and template copies: a scene file of 2000 objects read and built, and 1000 copies
// of a 12-object template built from its cached form.
#include "platform/assets/AssetDatabase.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace bramble {
namespace {

// Mixes a number, a vector, a colour, an object reference and a list, so that loading goes through
// different kinds of field. The names in declareSettings must match the keys object() writes under
// "fields".
class BenchMover : public Component {
    BRAMBLE_COMPONENT(BenchMover)
    float speed = 1;
    glm::vec3 axis{0, 1, 0};
    Color tint;
    Handle<SceneObject> target;
    std::vector<float> steps;
    static void declareSettings(Settings<BenchMover>& s) {
        s.add("speed", &BenchMover::speed).add("axis", &BenchMover::axis).add("tint", &BenchMover::tint);
        s.add("target", &BenchMover::target).add("steps", &BenchMover::steps);
    }
};

class BenchTag : public Component {
    BRAMBLE_COMPONENT(BenchTag)
    int value = 0;
    // Refers to a component, not an object: object() writes the id of the object holding it, so a
    // tag points at the mover beside it.
    Handle<BenchMover> mover;
    static void declareSettings(Settings<BenchTag>& s) {
        s.add("value", &BenchTag::value).add("mover", &BenchTag::mover);
    }
};

// Writes one object as JSON, with its already written children placed inside. Id 7 gives "o7" at x
// = 7. The mover's target is o0, so the same document must contain an object with id 0.
std::string object(int id, const std::string& children) {
    std::string i = std::to_string(id);
    return "{\"id\": \"o" + i + "\", \"name\": \"Object " + i + "\", \"position\": [" + i + ", 0, 1], " +
           "\"rotation\": [0, 45, 0], \"components\": [" +
           "{\"type\": \"BenchMover\", \"fields\": {\"speed\": 2.5, \"axis\": [1, 0, 0], \"tint\": "
           "\"#80FF40\", " +
           "\"target\": {\"ref\": \"o0\"}, \"steps\": [1, 2, 3]}}, " +
           "{\"type\": \"BenchTag\", \"fields\": {\"value\": " + i + ", \"mover\": {\"ref\": \"o" + i +
           "\"}}}]" + (children.empty() ? "" : ", \"children\": [" + children + "]") + "}";
}

// 200 roots of 10 objects each (a root, three children, two grandchildren under each child).
std::string sceneOf2000() {
    std::string roots;
    int id = 0;
    for (int r = 0; r < 200; ++r) {
        int root = id++;
        std::string kids;
        for (int c = 0; c < 3; ++c) {
            // Ids are taken parent first although the text is built from the leaves up: root 0 has
            // children 1, 4 and 7 with leaves 2-3, 5-6 and 8-9, so the next root is 10.
            int child = id++;
            std::string grand = object(id, "") + ", " + object(id + 1, "");
            id += 2;
            kids += (c ? ", " : "") + object(child, grand);
        }
        roots += (r ? ", " : "") + object(root, kids);
    }
    return "{\"version\": 1, \"objects\": [" + roots + "]}";
}

// A root with three children holding three, three and two leaves: 12 objects.
std::string templateOf12() {
    int id = 0;
    int root = id++;
    std::string kids;
    // 1 root, 3 children and 8 leaves make 12, which the check for 12000 objects after 1000 copies
    // relies on.
    for (int leaves : {3, 3, 2}) {
        int child = id++;
        std::string grand;
        for (int l = 0; l < leaves; ++l)
            grand += (l ? ", " : "") + object(id++, "");
        kids += (kids.empty() ? "" : ", ") + object(child, grand);
    }
    return "{\"version\": 1, \"root\": " + object(root, kids) + "}";
}

// Holds the inputs the benchmarks share. The process id in the folder name keeps parallel runs
// apart, and the destructor removes the folder.
struct Fixture {
    Fixture() {
        Log::setEcho(false);
        TypeRegistry::global().registerComponent<BenchMover>("BenchMover");
        TypeRegistry::global().registerComponent<BenchTag>("BenchTag");
        dir = std::filesystem::temp_directory_path() / ("bramble_bench_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "templates");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a database reads it.
        std::ofstream(dir / "templates" / "Walker.json") << templateOf12();
        scene = sceneOf2000();
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string scene;
};

Fixture& fixture() {
    // Built on the first call and kept until the program exits, so the types are registered once
    // and the folder outlives each benchmark.
    static Fixture f;
    return f;
}

void BM_LoadScene2000Objects(benchmark::State& state) {
    auto& f = fixture();
    AssetDatabase db(f.dir.string());
    bool ok = true;
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        Scene* s = world->openScene("Bench", [&](Scene& scene, std::string& error) {
            return db.loadSceneText(scene, f.scene, "scenes/Bench.json", error);
        });
        // Checking and tearing down happen with the timer paused, so what counts is creating the
        // world and loading the scene.
        state.PauseTiming();
        ok = ok && s && world->objectCount() == 2000;
        world.reset();
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the scene did not load whole");
    state.counters["bytes"] = double(f.scene.size());
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

void BM_Instantiate1000CopiesOf12Objects(benchmark::State& state) {
    auto& f = fixture();
    AssetDatabase db(f.dir.string());
    // Fetched before the loop so that reading and parsing the file stay out of the timing.
    TemplateRef walker = db.templateByName("Walker");
    bool ok = walker != nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        world->openScene("Bench", [](Scene&, std::string&) { return true; });
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(world->instantiate(walker, {float(i), 0, 0}, glm::quat(1, 0, 0, 0)));
        state.PauseTiming();
        ok = ok && world->objectCount() == 12000;
        world.reset();
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the copies are not whole");
    // Counts copies, not objects: one item here is 12 objects, while in the scene benchmark it is
    // one.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Instantiate1000CopiesOf12Objects)->Unit(benchmark::kMillisecond);

// For comparison: the first read of the same template (parse and compile).
void BM_ReadTemplate12Objects(benchmark::State& state) {
    auto& f = fixture();
    AssetDatabase db(f.dir.string());
    for (auto _ : state) {
        // Without this, later iterations would find the template in the cache. The clearing itself
        // is part of the measured time.
        db.clearCache();
        benchmark::DoNotOptimize(db.templateByName("Walker"));
    }
}
BENCHMARK(BM_ReadTemplate12Objects)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bramble

BENCHMARK_MAIN();
