#include "AutoplayBot.h"

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/GraphicsSystem.h"

#include <cstdio>
#include <filesystem>

namespace bramble {

AutoplayBot::AutoplayBot(World& world, const CommandLine& cmd) : world_(world), cmd_(cmd) {
    if (!cmd_.screenshotDir.empty()) std::filesystem::create_directories(cmd_.screenshotDir);
    if (cmd_.maxAttempts <= 0) cmd_.maxAttempts = cmd_.levels * 3 + 5;
}

bool AutoplayBot::finished() const {
    return failed_ || won_ >= cmd_.levels || int(results_.size()) >= cmd_.maxAttempts;
}

void AutoplayBot::tapAt(float x, float y) {
    if (auto* in = world_.system<Input>()) in->tap({x, y});
}

void AutoplayBot::beforeFrame() {}

void AutoplayBot::levelBegan() {
    Scene* s = world_.activeScene();
    levelName_ = s ? s->name() : "-";
    levelStart_ = world_.time().time();
    inLevel_ = levelName_.rfind("Level_", 0) == 0;
    winSeen_ = false;
    lastStage_ = -1;
}

void AutoplayBot::levelEnded(bool won) {
    Result r;
    r.level = levelName_;
    r.won = won;
    r.seconds = world_.time().time() - levelStart_;
    results_.push_back(r);
    if (won) ++won_;
    std::printf("%s: %s in %.1f s (game time), %d enemies, cash %d\n", r.level.c_str(), won ? "won" : "lost",
                r.seconds, r.enemies, r.cash);
    std::fflush(stdout);
}

void AutoplayBot::afterFrame() {
    if (!world_.lastLoadError().empty()) {
        std::fprintf(stderr, "bramble: %s\n", world_.lastLoadError().c_str());
        failed_ = true;
        return;
    }
    if (world_.scenesActivated() != seenActivations_) {
        seenActivations_ = world_.scenesActivated();
        levelBegan();
    }
}

void AutoplayBot::screenshot(const std::string& what) {
    if (cmd_.screenshotDir.empty()) return;
    auto* gfx = world_.system<GraphicsSystem>();
    if (!gfx) return;
    gfx->screenshot(cmd_.screenshotDir + "/" + what + ".png");
}

void AutoplayBot::printSummary() const {
    std::printf("%d of %d levels won\n", won_, int(results_.size()));
}

} // namespace bramble
