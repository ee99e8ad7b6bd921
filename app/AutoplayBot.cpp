#include "AutoplayBot.h"

#include "enemies/EnemyController.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceSystem.h"
#include "shooting/ProjectileShooter.h"
#include "stage/StageController.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace bramble {

namespace {
// A person taps a little slower than the gun allows, and waits for screens to settle.
constexpr double kTapInterval = 0.35;
constexpr double kContinueDelay = 0.6;
// A level that takes this long has stalled: the bot gives up rather than loop for ever.
constexpr double kLevelTimeLimit = 600;
} // namespace

AutoplayBot::AutoplayBot(World& world, const CommandLine& cmd) : world_(world), cmd_(cmd) {
    if (!cmd_.screenshotDir.empty()) std::filesystem::create_directories(cmd_.screenshotDir);
    if (cmd_.maxAttempts <= 0) cmd_.maxAttempts = cmd_.levels * 3 + 5;
    // Headless, a frame is drawn only when a picture of it is wanted: software drawing is slow.
    if (cmd_.headless)
        if (auto* gfx = world_.system<GraphicsSystem>()) gfx->setDrawing(false);
}

bool AutoplayBot::finished() const {
    return failed_ || won_ >= cmd_.levels || int(results_.size()) >= cmd_.maxAttempts;
}

void AutoplayBot::fail(const std::string& why) {
    std::fprintf(stderr, "bramble: %s\n", why.c_str());
    failed_ = true;
}

void AutoplayBot::tap(glm::vec2 p) {
    if (auto* in = world_.system<Input>()) in->tap(p);
}

std::optional<glm::vec2> AutoplayBot::continueButton() const {
    auto* ui = world_.system<InterfaceSystem>();
    if (!ui) return std::nullopt;
    std::optional<glm::vec2> found;
    ui->visit([&](const InterfaceSystem::Visit& v) {
        auto* b = v.object->getComponent<Button>();
        if (!b || !b->interactable || !b->activeAndEnabled() || v.alpha < 0.9f || !v.blocksInput) return;
        bool isContinue =
            std::find(b->clickActions.begin(), b->clickActions.end(), "Continue") != b->clickActions.end();
        if (isContinue) found = v.placement->canvasRect().center() * v.canvasScale;
    });
    return found;
}

std::optional<glm::vec2> AutoplayBot::nearestEnemy() const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    Camera* cam = Camera::main(world_);
    if (!stage || !cam) return std::nullopt;
    glm::vec3 eye = cam->object().position();
    std::optional<glm::vec2> best;
    float bestDistance = 1e9f;
    glm::vec2 screen = world_.system<Input>()->screenSize();
    for (auto& h : stage->currentEnemies) {
        EnemyController* e = h.get();
        if (!e || e->isDead || !e->object().activeInHierarchy()) continue;
        PhysicsBody* aim = e->vineGrabRB.get();
        glm::vec3 target = aim ? aim->object().position() : e->object().position() + glm::vec3(0, 1.1f, 0);
        float d = glm::distance(eye, target);
        glm::vec3 s = cam->worldToScreenPoint(target);
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y)
            continue; // behind or off screen
        if (d < bestDistance) {
            bestDistance = d;
            best = glm::vec2(s.x, s.y);
        }
    }
    return best;
}

void AutoplayBot::beforeFrame() {
    double now = world_.time().time();
    if (!inLevel_ || now < nextTapAt_) return;
    if (auto p = continueButton()) {
        tap(*p);
        nextTapAt_ = now + kContinueDelay;
        return;
    }
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    ProjectileShooter* shooter = session ? session->shooter.get() : nullptr;
    if (!stage || !shooter || !shooter->activeAndEnabled() || winAt_ >= 0) return;
    if (!stage->gameStarted) {
        // The first tap starts the level; aim it at an enemy like a player would, else mid-screen.
        glm::vec2 screen = world_.system<Input>()->screenSize();
        tap(nearestEnemy().value_or(glm::vec2(screen.x * 0.5f, screen.y * 0.55f)));
        nextTapAt_ = now + kTapInterval;
        return;
    }
    if (cmd_.noTap || stage->moveDolly) return;
    if (auto p = nearestEnemy()) {
        tap(*p);
        nextTapAt_ = now + kTapInterval;
    }
}

void AutoplayBot::levelBegan() {
    Scene* s = world_.activeScene();
    std::string name = s ? s->name() : "-";
    inLevel_ = name.rfind("Level_", 0) == 0;
    attempt_ = name == levelName_ ? attempt_ + 1 : 1;
    levelName_ = name;
    levelStart_ = world_.time().time();
    winAt_ = -1;
    endShot_ = false;
    lastStage_ = -1;
    started_ = false;
    nextTapAt_ = levelStart_ + 0.5; // let the level settle, as a player would look first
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
    results_.push_back(r);
    if (won) ++won_;
    std::printf("%s: %s in %.1f s (game time), %d enemies, cash %d\n", r.level.c_str(), won ? "won" : "lost",
                r.seconds, r.enemies, r.cash);
    std::fflush(stdout);
}

void AutoplayBot::afterFrame() {
    takePendingScreenshot();
    if (!world_.lastLoadError().empty()) return fail(world_.lastLoadError());
    if (world_.scenesActivated() != seenActivations_) {
        seenActivations_ = world_.scenesActivated();
        if (inLevel_) {
            auto* lm = LevelManager::Instance.get();
            levelEnded(lm && lm->levelsPlayed > levelsPlayedAtStart_);
        }
        levelBegan();
        return;
    }
    if (!inLevel_) return;
    double now = world_.time().time();
    if (now - levelStart_ > kLevelTimeLimit)
        return fail(levelName_ + " stalled: no win or loss after " + std::to_string(int(kLevelTimeLimit)) +
                    " s");
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    ProjectileShooter* shooter = session ? session->shooter.get() : nullptr;
    if (!stage) return;
    std::string prefix = levelName_ + (attempt_ > 1 ? "-try" + std::to_string(attempt_) : "");
    if (!started_ && stage->gameStarted) started_ = true;
    if (stage->currentStage != lastStage_ && !stage->moveDolly) {
        lastStage_ = stage->currentStage;
        screenshot(prefix + "-stage" + std::to_string(lastStage_ + 1));
    }
    if (winAt_ < 0 && started_ && shooter && !shooter->enabled())
        winAt_ = now; // the win switches the gun off
    // The level end's picture: once the score board offers to continue.
    if (winAt_ >= 0 && !endShot_ && continueButton()) {
        endShot_ = true;
        screenshot(prefix + "-end");
    }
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
        gfx->screenshot(cmd_.screenshotDir + "/" + name + ".png");
    pendingShots_.clear();
    if (cmd_.headless) gfx->setDrawing(false);
}

void AutoplayBot::printSummary() const {
    int lost = int(results_.size()) - won_;
    std::printf("%d levels played: %d won, %d lost\n", int(results_.size()), won_, lost);
}

} // namespace bramble
