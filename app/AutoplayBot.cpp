#include "AutoplayBot.h"

#include "platform/assets/AssetDatabase.h"
#include "platform/core/AssetPath.h"

#include "enemies/DestructibleObject.h"
#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/ui/InterfaceSystem.h"
#include "shooting/ProjectileShooter.h"
#include "stage/StageController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bramble {

namespace {
// A person taps a little slower than the gun allows, and waits for screens to settle.
constexpr double kTapInterval = 0.2;
constexpr double kContinueDelay = 0.6;
// A level that takes this long has stalled: the bot gives up rather than loop for ever.
constexpr double kLevelTimeLimit = 600;

BotSkill skillOf(const CommandLine& cmd, std::string& error) {
    std::string path = resolveAssetDir(cmd.assetDir) + "/data/BotSkills.json";
    auto skill = BotSkill::load(path, cmd.botSkill, error);
    return skill ? *skill : BotSkill{};
}
} // namespace

AutoplayBot::AutoplayBot(World& world, const CommandLine& cmd, uint64_t seed)
    : world_(world), cmd_(cmd), human_(skillOf(cmd, skillError_), seed ^ 0x2545f4914f6cdd1dull),
      touch_(world), aim_(world, human_), objects_(world, aim_, human_),
      ads_(
          world, touch_, [this](const std::string& s) { note(s); },
          [this](const std::string& s) { screenshot(s); }),
      shop_(world, touch_, [this](const std::string& s) { note(s); }) {
    if (!skillError_.empty()) fail("--bot-skill: " + skillError_);
    std::error_code ec; // a folder that can't be made shows up as unwritten pictures in the log
    if (!cmd_.screenshotDir.empty()) std::filesystem::create_directories(cmd_.screenshotDir, ec);
    if (cmd_.maxAttempts <= 0) cmd_.maxAttempts = cmd_.levels * 3 + 5;
    // Headless, a frame is drawn only when a picture of it is wanted (software drawing is slow),
    // or every frame when its draw calls are counted.
    if (cmd_.headless && !cmd_.stats)
        if (auto* gfx = world_.system<GraphicsSystem>()) gfx->setDrawing(false);
}

bool AutoplayBot::finished() const {
    return failed_ || bench_.done() || won_ >= cmd_.levels || int(results_.size()) >= cmd_.maxAttempts;
}

void AutoplayBot::fail(const std::string& why) {
    std::fprintf(stderr, "bramble: %s\n", why.c_str());
    failed_ = true;
}

void AutoplayBot::note(const std::string& what) {
    adNotes_ += (adNotes_.empty() ? "" : ", ") + what;
}

void AutoplayBot::beforeFrame() {
    double now = world_.time().time();
    if (benching_) return bench_.beforeFrame([this](glm::vec2 p) { touch_.tap(p); });
    if (!inLevel_) return;
    if (ads_.handle(shotName())) return;
    if (now < nextTapAt_) return;
    // The score board's continue only shows once the level is won.
    if (auto p = winAt_ >= 0 ? touch_.continueButton() : std::nullopt) {
        touch_.tap(*p);
        nextTapAt_ = now + kContinueDelay;
        return;
    }
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    ProjectileShooter* shooter = session ? session->shooter.get() : nullptr;
    if (!stage || !shooter || !shooter->activeAndEnabled() || winAt_ >= 0) return;
    if (!stage->gameStarted && shop_.step(now, ads_.lastCardAt(), nextTapAt_)) return;
    if (!stage->gameStarted) {
        // The first tap starts the level; aim it at an enemy like a player would, else mid-screen.
        glm::vec2 screen = world_.system<Input>()->screenSize();
        auto first = aim_.nearestEnemy(now);
        shoot(first ? *first : BotTarget{glm::vec2(screen.x * 0.5f, screen.y * 0.55f), nullptr}, now);
        return;
    }
    if (cmd_.noTap || stage->moveDolly || shooter->onCooldown || shooter->inTransit) return;
    // A barrel by an enemy first, then a trap with an enemy by it; then the enemies; with none in sight, what
    // the stage waits to see broken.
    auto a = objects_.barrelInReach(now);
    if (!a) a = objects_.trapInReach(now);
    if (!a) a = aim_.nearestEnemy(now);
    if (!a) a = objects_.breakable(now);
    if (!a) a = objects_.bridgePoint(now);
    // A tap on a control (the HUD's pause) would press it, not fire: wait for the target to move.
    if (a && pointerOverControl(world_, a->screen)) a.reset();
    if (a) {
        shoot(*a, now);
        if (std::string(a->kind) != "enemy") ++used_[a->kind];
        if (std::getenv("BRAMBLE_BOT_TRACE"))
            std::fprintf(stderr, "%.2f stage %d shot at %s %p (%.0f, %.0f)\n", now, stage->currentStage,
                         a->kind, a->target, a->screen.x, a->screen.y);
    }
}

void AutoplayBot::shoot(const BotTarget& t, double now) {
    glm::vec2 screen = world_.system<Input>()->screenSize();
    glm::vec2 at = glm::clamp(t.screen + human_.miss(screen.x), glm::vec2(0), screen);
    // A slip onto the HUD's pause would stop the play, which a game's bigger dead zone spares a player.
    if (at != t.screen && pointerOverControl(world_, at)) at = t.screen;
    touch_.tap(at);
    if (t.target) aim_.shot(t.target, now);
    nextTapAt_ = now + human_.tapInterval(kTapInterval);
}

void AutoplayBot::levelBegan() {
    Scene* s = world_.activeScene();
    std::string name = s ? s->name() : "-";
    inLevel_ = name.rfind("Level_", 0) == 0 || (!cmd_.scene.empty() && name == cmd_.scene);
    attempt_ = name == levelName_ ? attempt_ + 1 : 1;
    levelName_ = name;
    benching_ = !cmd_.scene.empty() && name == cmd_.scene && bench_.attach(world_);
    if (benching_) inLevel_ = false;
    if (attempt_ == 1) ++rounds_[name];
    levelStart_ = world_.time().time();
    levelStartReal_ = world_.time().realTime();
    winAt_ = -1;
    endShot_ = false;
    lastStage_ = -1;
    started_ = false;
    aim_.forget();
    human_.forget();
    used_.clear();
    nextTapAt_ = levelStart_ + 0.5; // let the level settle, as a player would look first
    // After a win, with cash enough, a shopping player visits the shop before playing on.
    bool afterWin = !results_.empty() && results_.back().won && attempt_ == 1;
    if (cmd_.botShops && afterWin)
        shop_.visit(levelStart_);
    else
        shop_.skip();
    auto* lm = LevelManager::Instance.get();
    levelsPlayedAtStart_ = lm ? lm->levelsPlayed : 0;
    enemies_ = int(world_.findComponents<EnemyController>(true).size());
}

void AutoplayBot::levelEnded(bool won) {
    Result r;
    r.level = levelName_;
    r.won = won;
    r.seconds = (won && winAt_ >= 0 ? winAt_ : world_.time().time()) - levelStart_;
    r.enemies = enemies_;
    auto* session = GameSession::Instance.get();
    r.cash = session ? session->cash : 0;
    r.ads = adNotes_;
    adNotes_.clear();
    results_.push_back(r);
    if (won) ++won_;
    std::string used;
    for (auto& [kind, times] : used_)
        used += (used.empty() ? "; shot " : ", ") + kind + " x" + std::to_string(times);
    std::printf("%s: %s in %.1f s (game time), %d enemies, cash %d%s%s%s\n", r.level.c_str(),
                won ? "won" : "lost", r.seconds, r.enemies, r.cash, used.c_str(),
                r.ads.empty() ? "" : "; ads: ", r.ads.c_str());
    std::fflush(stdout);
}

void AutoplayBot::afterFrame() {
    takePendingScreenshot();
    if (!world_.lastLoadError().empty()) return fail(world_.lastLoadError());
    if (world_.scenesActivated() != seenActivations_) {
        seenActivations_ = world_.scenesActivated();
        if (redirectToScene()) return;
        if (inLevel_) {
            auto* lm = LevelManager::Instance.get();
            levelEnded(lm && lm->levelsPlayed > levelsPlayedAtStart_);
        }
        levelBegan();
        return;
    }
    if (benching_) return bench_.afterFrame([this](const std::string& what) { screenshot(what); });
    if (!inLevel_) return;
    aim_.trackEnemies();
    double now = world_.time().time();
    // Real time: a level stuck with time stopped (behind an offer) must still count as stalled.
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    if (world_.time().realTime() - levelStartReal_ > kLevelTimeLimit)
        return fail(levelName_ + " stalled: no win or loss after " + std::to_string(int(kLevelTimeLimit)) +
                    " s" + whereStalled());
    ProjectileShooter* shooter = session ? session->shooter.get() : nullptr;
    if (!stage) return;
    std::string prefix = shotName();
    if (!started_ && stage->gameStarted) started_ = true;
    if (stage->currentStage != lastStage_ && !stage->moveDolly) {
        lastStage_ = stage->currentStage;
        screenshot(prefix + "-stage" + std::to_string(lastStage_ + 1));
    }
    if (winAt_ < 0 && started_ && shooter && !shooter->enabled())
        winAt_ = now; // the win switches the gun off
    // The level end's picture: once the score board offers to continue.
    if (winAt_ >= 0 && !endShot_ && touch_.continueButton()) {
        endShot_ = true;
        screenshot(prefix + "-end");
    }
}

std::string AutoplayBot::whereStalled() const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    if (!stage) return "";
    int alive = int(std::count_if(stage->currentEnemies.begin(), stage->currentEnemies.end(),
                                  [](auto& h) { return h && !h->isDead; }));
    int waiting = 0;
    for (DestructibleObject* d : world_.findComponents<DestructibleObject>())
        if (d->started() && d->enabled() && !d->destructionTriggered && d->col && d->col->activeAndEnabled())
            ++waiting;
    return " (stage " + std::to_string(stage->currentStage) + ", " + std::to_string(alive) +
           " enemies alive, " + std::to_string(waiting) + " breakables waiting" +
           (stage->bridgeEvent ? ", at a bridge" : "") + (stage->moveDolly ? ", moving" : "") + ")";
}

bool AutoplayBot::redirectToScene() {
    if (cmd_.scene.empty() || sceneOpened_) return false;
    Scene* s = world_.activeScene();
    if (!s || s->name().rfind("Level_", 0) != 0) return false;
    sceneOpened_ = true;
    if (!world_.sceneRegistry().byName(cmd_.scene)) {
        fail("no scene is named \"" + cmd_.scene + "\"");
        return true;
    }
    world_.loadScene(cmd_.scene);
    return true;
}

std::string AutoplayBot::shotName() const {
    auto it = rounds_.find(levelName_);
    int round = it == rounds_.end() ? 1 : it->second;
    return levelName_ + (round > 1 ? "-round" + std::to_string(round) : "") +
           (attempt_ > 1 ? "-try" + std::to_string(attempt_) : "");
}

void AutoplayBot::screenshot(const std::string& what) {
    if (cmd_.screenshotDir.empty()) return;
    auto* gfx = world_.system<GraphicsSystem>();
    if (!gfx) return;
    pendingShots_.push_back(what);
    gfx->setDrawing(true);
}

void AutoplayBot::takePendingScreenshot() {
    auto* gfx = world_.system<GraphicsSystem>();
    if (!gfx || pendingShots_.empty()) return; // asked for after the last frame, so that one was drawn
    for (auto& name : pendingShots_)
        // A scene made in code skips the scene list's check of its name: the picture stays in its folder.
        if (!isPlainFileName(name + ".png"))
            gfx->screenshotFailed("screenshot: \"" + name + "\" is not a plain file name; not written");
        else
            gfx->screenshotLater(cmd_.screenshotDir + "/" + name + ".png"); // compressed on a worker
    pendingShots_.clear();
    if (cmd_.headless && !cmd_.stats) gfx->setDrawing(false);
}

void AutoplayBot::printSummary() const {
    int lost = int(results_.size()) - won_;
    std::printf("%d levels played: %d won, %d lost\n", int(results_.size()), won_, lost);
}

} // namespace bramble
