#pragma once
#include "CommandLine.h"
#include "FrameStats.h"
#include "SaveNotice.h"

#include <chrono>
#include <memory>
#include <string>

namespace bramble {

class World;
class GraphicsSystem;
class AutoplayBot;
class SqliteStore;
class SdlAudio;
class AnalyticsClient;

// Sets up a world for the game from the command line and plays it: in a window on the wall clock,
// or headless on simulated time with the bot.
class GameRunner {
  public:
    explicit GameRunner(CommandLine cmd);
    ~GameRunner();
    // Exit code: 0 on a normal end, 1 when the engine or the content failed, 3 (headless) when a save
    // of the progress failed.
    int run();
    static constexpr int kExitSavesFailed = 3;
    static constexpr int kExitPicturesFailed = 4; // headless, when pictures asked for were not written

  private:
    bool setUp(std::string& error);
    void startWindow();
    bool windowFrame(); // one frame of the window's loop; false once the game should end
    int runHeadless();
    int finish(int code); // shuts down and reports failed saves
    void shutDown();

    CommandLine cmd_;
    std::string profileDir_;
    std::unique_ptr<class Profile> profile_;
    std::shared_ptr<SqliteStore> store_;
    std::shared_ptr<SdlAudio> audio_;
    std::shared_ptr<AnalyticsClient> analytics_;
    bool wasAway_ = false;
    std::unique_ptr<World> world_;
    std::unique_ptr<AutoplayBot> bot_; // in a window, when asked for
    bool sceneOpened_ = true;
    uint64_t seed_ = 1;
    SaveNotice notice_;                         // drawn wherever frames are (the window, screenshots)
    std::unique_ptr<FrameStats> stats_;         // with --stats
    long statsFrames_ = 0;                      // frames stepped, for --stats-every
    double step();                              // one frame of the world; its wall time in ms
    bool pictureCanBeDrawn(std::string& error); // waits for the GL context if it is being made
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now(); // made in main
};

} // namespace bramble
