#include "GameRunner.h"

#include "AutoplayBot.h"
#include "Profile.h"

#include "game/GameModule.h"
#include "game/LevelManager.h"
#include "game/ProgressKeys.h"
#include "platform/Platform.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/SdlAudio.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/haptics/HapticsService.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/GraphicsContextStart.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/render/MainLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/SocialStandIn.h"
#include "platform/services/SqliteStore.h"
#include "platform/services/TestAdNetwork.h"
#include "platform/tween/TweenSystem.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bramble {

namespace {
// User and system time of every thread of the process so far.
double processCpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}
} // namespace

#ifdef __EMSCRIPTEN__
namespace {
const World* pageWorld = nullptr;
} // namespace
#endif

GameRunner::GameRunner(CommandLine cmd) : cmd_(std::move(cmd)) {}

GameRunner::~GameRunner() = default;

bool GameRunner::setUp(std::string& error) {
    PlatformOptions options;
    options.headless = cmd_.headless;
    options.graphics = !cmd_.headless || !cmd_.screenshotDir.empty() || cmd_.timeStart || cmd_.stats;
    options.assetDir = cmd_.assetDir;
    options.width = cmd_.width;
    options.height = cmd_.height;
    options.safeInsets = cmd_.safeArea;
    // Headless, loading the GL driver goes to a worker thread at once, to overlap all that follows.
    if (options.graphics && options.headless && !cmd_.dumpProgress && !cmd_.resetProgress)
        options.contextStart = std::make_shared<GraphicsContextStart>(options);
    profile_ = std::make_unique<Profile>();
    if (!profile_->choose(cmd_.profileDir, cmd_.fresh, error, cmd_.dumpProgress)) return false;
    // Two runs on one profile would each write their own progress over the other's.
    if (!cmd_.dumpProgress && !profile_->lock(error)) return false;
    std::string storeError;
    store_ = SqliteStore::open(profile_->dir(), storeError);
    if (!store_) {
        error = "the saved progress can't be opened: " + storeError;
        return false;
    }
    store_->expectKinds(progressKeyKinds());
    if (cmd_.dumpProgress || cmd_.resetProgress) return true;

    Log::setFile(profile_->dir() + "/bramble.log");
    // The log file keeps the details; a terminal sees warnings and errors unless asked for all.
#ifdef __EMSCRIPTEN__
    Log::setMinimumEchoLevel(LogLevel::Debug); // a browser's console sorts the lines by their stream
#else
    Log::setMinimumEchoLevel(cmd_.verbose ? LogLevel::Debug : LogLevel::Warning);
#endif

    seed_ = cmd_.seed ? *cmd_.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::unique_ptr<Clock> clock;
    if (cmd_.headless)
        clock = std::make_unique<SimulatedClock>(1.0 / 60.0);
    else
        clock = std::make_unique<RealClock>();
    world_ = std::make_unique<World>(std::move(clock), seed_);

    // Its own files beside the progress: a fault in them is logged and never touches the progress.
    analytics_ = std::make_shared<AnalyticsClient>(
        AnalyticsClient::Options{profile_->dir(), cmd_.analyticsUrl, BRAMBLE_VERSION, {}});
    if (analytics_->open())
        world_->setService<AnalyticsService>(std::shared_ptr<AnalyticsService>(analytics_));
    else
        Log::warning("analytics are off");
    world_->setService<KeyValueStore>(std::shared_ptr<KeyValueStore>(store_));
    world_->setService<SocialService>(std::make_shared<SocialStandIn>());
    if (cmd_.level)
        world_->setService<ChosenStartLevel>(
            std::make_shared<ChosenStartLevel>(ChosenStartLevel{cmd_.level}));
    // Its own stream of numbers, so that the ads repeat under a seed without moving the game's draws.
    if (!cmd_.adsOff)
        world_->setService<AdNetwork>(
            std::make_shared<TestAdNetwork>(cmd_.ads, seed_ ^ 0x9e3779b97f4a7c15ull));
    if (!cmd_.headless) {
        // Headless runs make no sound and never vibrate.
        std::string audioError;
        audio_ = SdlAudio::open(resolveAssetDir(cmd_.assetDir) + "/sounds/sounds.json", audioError);
        if (audio_)
            world_->setService<AudioService>(std::shared_ptr<AudioService>(audio_));
        else
            Log::warning("sound is off: " + audioError);
        if (auto haptics = openDeviceHaptics()) world_->setService<HapticsService>(haptics);
    }

    registerGameTypes(TypeRegistry::global());
    installPlatform(*world_, options);
    options.contextStart.reset(); // the graphics system has it now
    if (cmd_.headless && cmd_.timeStart) {
        // The frames before the level draw nothing (no one sees them), so the GL context is made
        // while the boot scene and the level load; its check waits for the level (runHeadless).
        if (auto* gfx = world_->system<GraphicsSystem>()) gfx->setDrawing(false);
    } else if (options.graphics && !pictureCanBeDrawn(error)) {
        return false;
    }
    if (world_->sceneRegistry().count() == 0) {
        error = "no scenes are registered (is the asset folder right? see --assets)";
        return false;
    }
    // The boot scene first; it loads the saved level.
    world_->loadScene(0);
    world_->step();
    if (!world_->activeScene()) {
        error = "the boot scene failed to load: " + world_->lastLoadError();
        return false;
    }
    // A level list that doesn't match the scene list was refused, in one logged line.
    if (auto lm = LevelManager::Instance; lm && !lm->startError.empty()) return false;
    if (!cmd_.scene.empty() && !world_->sceneRegistry().byName(cmd_.scene)) {
        error = "no scene is named \"" + cmd_.scene + "\"";
        return false;
    }
    return true;
}

bool GameRunner::pictureCanBeDrawn(std::string& error) {
    auto* gfx = world_->system<GraphicsSystem>();
    if (gfx && gfx->context()) return true;
    std::string why = gfx ? gfx->error() : std::string("no renderer");
    error = why == GraphicsContext::kNoDisplay ? why : "no picture can be drawn: " + why;
    return false;
}

int GameRunner::run() {
    std::string error;
    if (!setUp(error)) {
        if (!error.empty()) std::fprintf(stderr, "bramble: %s\n", error.c_str());
        return 1;
    }
    if (cmd_.dumpProgress) {
        std::printf("%s\n", Profile::dumpJson(*store_).c_str());
        return 0;
    }
    if (cmd_.resetProgress) {
        store_->deleteAll();
        if (!store_->save()) {
            std::fprintf(stderr, "bramble: the progress in %s could not be emptied\n",
                         profile_->dir().c_str());
            return 1;
        }
        std::printf("The progress in %s is empty.\n", profile_->dir().c_str());
        return 0;
    }
    if (cmd_.headless) return finish(runHeadless());
    // In a browser the window's loop outlives this call, which then never returns (its stack is kept).
    int code = 0;
    startWindow();
    MainLoop::run([this] { return windowFrame(); },
                  [this, &code] {
                      if (stats_) stats_->finish();
                      if (bot_) bot_->printSummary();
                      bot_.reset();
                      code = finish(0);
                  });
    return code;
}

int GameRunner::finish(int code) {
    int failedShots = 0;
    if (auto* g = world_ ? world_->system<GraphicsSystem>() : nullptr) {
        g->finishScreenshots();
        failedShots = g->failedScreenshots();
    }
    shutDown();
    if (int failed = store_->failedSaves(); failed > 0) {
        bool lost = store_->lastSaveFailed(); // a later save that went through stored everything
        std::fprintf(stderr, "bramble: %d save%s of the progress in %s failed%s (see %s/bramble.log)\n",
                     failed, failed == 1 ? "" : "s", profile_->dir().c_str(),
                     lost ? "" : ", then a later one stored it all", profile_->dir().c_str());
        // Headless runs are scripts: a run that lost progress must not look like a success.
        if (cmd_.headless && code == 0 && lost) code = kExitSavesFailed;
    }
    if (failedShots > 0) {
        std::fprintf(stderr, "bramble: %d picture%s could not be written (see %s/bramble.log)\n", failedShots,
                     failedShots == 1 ? "" : "s", profile_->dir().c_str());
        // Like a lost save: a script asked for them, and a run without them is no success.
        if (cmd_.headless && code == 0) code = kExitPicturesFailed;
    }
    return code;
}

void GameRunner::startWindow() {
#ifdef __EMSCRIPTEN__
    pageWorld = world_.get();
#endif
    if (cmd_.autoplay) bot_ = std::make_unique<AutoplayBot>(*world_, cmd_, seed_);
    sceneOpened_ = cmd_.scene.empty() || bot_; // the bot opens it itself
}

bool GameRunner::windowFrame() {
    auto* gfx = world_->system<GraphicsSystem>();
    if (!gfx->pumpEvents() || world_->quitRequested()) return false;
    bool standing = world_->inBackground() || world_->graphicsLost();
    if (audio_) audio_->setAway(standing);
    // A phone may never bring a paused game back: what is queued leaves now.
    if (world_->inBackground() && !wasAway_) analytics_->paused();
    wasAway_ = world_->inBackground();
    if (standing) {
        // Nothing runs while the window is away or the picture is being restored; wait for it.
        MainLoop::rest();
        return true;
    }
    // The named scene replaces the level the boot scene opens.
    if (!sceneOpened_ && world_->activeScene() && world_->activeScene()->name().rfind("Level_", 0) == 0) {
        world_->loadScene(cmd_.scene);
        sceneOpened_ = true;
    }
    if (bot_) {
        bot_->beforeFrame();
        if (bot_->finished()) return false;
    }
    step();
    notice_.update(*world_, store_->failedSaves());
    if (bot_) bot_->afterFrame();
    gfx->present();
    return true;
}

int GameRunner::runHeadless() {
    if (cmd_.timeStart) {
        // As a window starts: the boot scene opens the saved level; the level's first frame is the
        // first picture a player sees (frames before it show no scene).
        auto inLevel = [&] {
            Scene* s = world_->activeScene();
            return s && s->name().rfind("Level_", 0) == 0;
        };
        for (int i = 0; i < 600 && !inLevel(); ++i)
            world_->step();
        if (std::string error; !pictureCanBeDrawn(error)) {
            std::fprintf(stderr, "bramble: %s\n", error.c_str());
            return 1;
        }
        auto* gfx = world_->system<GraphicsSystem>();
        gfx->setDrawing(true);
        world_->step();
        gfx->present();
        gfx->context()->finish();
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
        std::fprintf(stderr, "first frame drawn %.1f ms after start\n", ms);
        return 0;
    }
    if (!cmd_.autoplay) {
        // Without the bot nothing would ever happen: play the boot scene for a moment and say so.
        world_->runFor(2.0);
        std::printf("Bramble ran headless for %.1f s of game time in scene %s; add --autoplay to play.\n",
                    world_->time().time(),
                    world_->activeScene() ? world_->activeScene()->name().c_str() : "-");
        return 0;
    }
    AutoplayBot bot(*world_, cmd_, seed_);
    auto wallStart = std::chrono::steady_clock::now();
    double cpuStart = processCpuSeconds();
    double gameStart = world_->time().time();
    // The slowest frame in the first seconds of each level (the load's own frame aside).
    constexpr double kLevelStartSeconds = 3;
    double slowestStart = 0, levelBegan = -1;
    std::string slowestLevel = "-";
    int levelFrame = 0, slowestFrame = 0;
    uint64_t activations = world_->scenesActivated();
    while (!bot.finished()) {
        bot.beforeFrame();
        if (bot.finished()) break;
        double frameMs = step();
        if (world_->scenesActivated() != activations) {
            activations = world_->scenesActivated();
            Scene* s = world_->activeScene();
            levelBegan = s && s->name().rfind("Level_", 0) == 0 ? world_->time().time() : -1;
            levelFrame = 0;
        } else if (++levelFrame; levelBegan >= 0 &&
                                 world_->time().time() - levelBegan <= kLevelStartSeconds &&
                                 frameMs > slowestStart) {
            slowestStart = frameMs;
            slowestLevel = world_->activeScene()->name();
            slowestFrame = levelFrame;
        }
        if (!cmd_.screenshotDir.empty()) notice_.update(*world_, store_->failedSaves());
        bot.afterFrame();
        if (bot.engineFailed()) break;
    }
    if (stats_) stats_->finish();
    // The pictures still being written count in the run's time.
    if (auto* g = world_->system<GraphicsSystem>()) g->finishScreenshots();
    bot.printSummary();
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed_));
    // The speed goes to stderr: it differs between runs, the lines above must not.
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    double cpu = processCpuSeconds() - cpuStart;
    double game = world_->time().time() - gameStart;
    // Exact figures, so that a comparison of two runs a few seconds long isn't decided by rounding;
    // CPU time counts every thread (picture writers too) and moves less with the machine's load.
    std::fprintf(stderr,
                 "%.4f s of game time in %.4f s of real time and %.4f s of CPU time "
                 "(%.1f simulated seconds per real second, %.1f per CPU second)\n",
                 game, wall, cpu, wall > 0 ? game / wall : 0.0, cpu > 0 ? game / cpu : 0.0);
    std::fprintf(stderr, "slowest frame in the first 3 s of a level: %.1f ms (%s, frame %d)\n", slowestStart,
                 slowestLevel.c_str(), slowestFrame);
    if (const TweenSystem* tweens = TweenSystem::of(*world_))
        std::fprintf(stderr, "tween pools grew %zu times during play\n", tweens->growths());
    return bot.engineFailed() ? 1 : 0;
}

double GameRunner::step() {
    // The corner's text shows wherever frames are seen: the window, or the screenshots.
    if (cmd_.stats && !stats_)
        stats_ = std::make_unique<FrameStats>(!cmd_.headless || !cmd_.screenshotDir.empty());
    auto* gfx = world_->system<GraphicsSystem>();
    bool drawn = gfx && gfx->drawing();
    auto start = std::chrono::steady_clock::now();
    world_->step();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (stats_) stats_->frame(*world_, ms, drawn);
    // Headless, a sample of the frames is drawn; the bot still switches drawing on for a picture.
    if (stats_ && cmd_.headless && cmd_.statsEvery > 1 && gfx)
        gfx->setDrawing(++statsFrames_ % cmd_.statsEvery == 0);
    return ms;
}

void GameRunner::shutDown() {
    if (!world_) return;
#ifdef __EMSCRIPTEN__
    pageWorld = nullptr;
#endif
    // The level manager saves on quit; a save still being written is waited for, and its verdict logged.
    world_->sendApplicationQuit();
    store_->finishSaves();
    world_.reset();
    // Quitting waits a moment for the last events; what doesn't leave in time goes at the next start.
    if (analytics_) analytics_->quit(std::chrono::seconds(1));
    Log::setFile("");
}

} // namespace bramble

#ifdef __EMSCRIPTEN__
// The page's game clock, for its tests: game time stands while the picture is restored.
extern "C" EMSCRIPTEN_KEEPALIVE double bramble_game_seconds() {
    return bramble::pageWorld ? bramble::pageWorld->time().time() : -1;
}
#endif
