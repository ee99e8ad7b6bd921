#include "AutoplayBot.h"

#include "platform/core/AssetPath.h"

#include "enemies/CeillingGrabber.h"
#include "enemies/CoinBox.h"
#include "enemies/DestructibleObject.h"
#include "enemies/EnemyController.h"
#include "enemies/ExplosiveBarrel.h"
#include "enemies/PlantMonster.h"
#include "game/GameSession.h"
#include "game/LevelManager.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsSystem.h"
#include "platform/services/TestAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceSystem.h"
#include "platform/ui/TestAdCards.h"
#include "shooting/ProjectileShooter.h"
#include "stage/StageController.h"
#include "stage/VineBridge.h"
#include "ui/ShopManager.h"
#include "ui/ShopSlot.h"
#include "ui/UI_Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace bramble {

namespace {
// A person taps a little slower than the gun allows, and waits for screens to settle.
constexpr double kTapInterval = 0.2;
constexpr double kContinueDelay = 0.6;
// A level that takes this long has stalled: the bot gives up rather than loop for ever.
constexpr double kLevelTimeLimit = 600;
} // namespace

AutoplayBot::AutoplayBot(World& world, const CommandLine& cmd) : world_(world), cmd_(cmd) {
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

void AutoplayBot::tap(glm::vec2 p) {
    if (auto* in = world_.system<Input>()) in->tap(p);
}

std::optional<glm::vec2> AutoplayBot::buttonFor(const std::string& action) const {
    auto* ui = world_.system<InterfaceSystem>();
    if (!ui) return std::nullopt;
    std::optional<glm::vec2> found;
    ui->visit([&](const InterfaceSystem::Visit& v) {
        auto* b = v.object->getComponent<Button>();
        if (!b || !b->pressable() || v.alpha < 0.9f || !v.blocksInput) return;
        if (std::find(b->clickActions.begin(), b->clickActions.end(), action) != b->clickActions.end())
            found = v.placement->canvasRect().center() * v.canvasScale;
    });
    return found;
}

void AutoplayBot::note(const std::string& what) {
    adNotes_ += (adNotes_.empty() ? "" : ", ") + what;
}

bool AutoplayBot::handleAds() {
    double real = world_.time().realTime();
    auto* cards = world_.system<TestAdCards>();
    if (cards && cards->cardShown()) {
        // The card takes every tap: close it once its close control shows, as a player would.
        if (!cardWasShown_) {
            auto* n = dynamic_cast<TestAdNetwork*>(world_.service<AdNetwork>());
            auto card = n ? n->card() : std::nullopt;
            bool rewarded = card && card->format == AdFormat::Rewarded;
            note(rewarded ? "rewarded video" : "interstitial");
            screenshot(shotName() + (rewarded ? "-ad-rewarded" : "-ad-interstitial"));
        }
        cardWasShown_ = true;
        offerQuietSince_ = -1;
        adQuietSince_ = real;
        if (real < nextAdTapAt_) return true;
        if (auto p = cards->closeControl()) {
            tap(*p);
            nextAdTapAt_ = real + kContinueDelay;
        }
        return true;
    }
    if (cardWasShown_) {
        cardWasShown_ = false;
        nextAdTapAt_ = real + kContinueDelay;
    }
    auto* session = GameSession::Instance.get();
    UI_Manager* ui = session ? session->uiManager.get() : nullptr;
    if (!ui || !ui->bonusAD) {
        if (offerShot_ && session)
            note(session->tombTreeID != tombAtOffer_ ? "bonus plant won" : "bonus plant lost");
        offerWatchTried_ = false;
        offerShot_ = false;
        offerQuietSince_ = -1;
        return false;
    }
    // The bonus offer: watch for the plant; an advertisement that never came or never paid leaves
    // the offer open, and then the bot closes it.
    if (real < nextAdTapAt_) return true;
    if (!offerWatchTried_) {
        if (!offerShot_) {
            offerShot_ = true;
            tombAtOffer_ = session->tombTreeID;
            screenshot(shotName() + "-bonus-offer");
            nextAdTapAt_ = real + kContinueDelay; // the offer settles, as a player would look first
            return true;
        }
        if (auto p = buttonFor("ShowRewardedAD")) {
            tap(*p);
            offerWatchTried_ = true;
            nextAdTapAt_ = real + kContinueDelay;
            note("bonus offer watched");
        }
        return true;
    }
    if (offerQuietSince_ < 0) offerQuietSince_ = real;
    if (real - offerQuietSince_ >= 1.5)
        if (auto p = buttonFor("BonusOfferClose")) {
            tap(*p);
            nextAdTapAt_ = real + kContinueDelay;
            note("bonus offer closed");
        }
    return true;
}

namespace {

// The first tab, from the open one on, that still has an item a pick can buy.
int tabWithAPick(ShopManager& shop) {
    for (int k = 0; k < 3; ++k) {
        int tab = (shop.shopTypeID + k) % 3;
        if (!shop.pickCandidates(tab).empty()) return tab;
    }
    return -1;
}

// Items still to be won, over every tab.
int itemsLeft(ShopManager& shop) {
    size_t left = 0;
    for (int tab = 0; tab < 3; ++tab)
        left += shop.pickCandidates(tab).size();
    return int(left);
}

} // namespace

bool AutoplayBot::shopping(double now) {
    if (shop_ == Shop::Idle) return false;
    auto* session = GameSession::Instance.get();
    UI_Manager* ui = session ? session->uiManager.get() : nullptr;
    ShopManager* shop = ui ? ui->shopMng.get() : nullptr;
    double real = world_.time().realTime();
    auto next = [&](Shop step, double wait) {
        shop_ = step;
        shopSince_ = now;
        nextTapAt_ = now + wait;
        return true;
    };
    auto press = [&](const std::string& action, Shop step, double wait) {
        auto p = buttonFor(action);
        if (p) tap(*p);
        return p ? next(step, wait) : false;
    };
    // A step that finds nothing to press for this long gives up and leaves the shop.
    bool stuck = now - shopSince_ > 6;
    if (!shop || !session) {
        shop_ = Shop::Idle;
        return false;
    }
    bool cashPick = session->cash >= shop->randomCost;
    switch (shop_) {
    case Shop::Idle:
        return false;
    case Shop::Open:
        adPickTried_ = false;
        if ((!cashPick && !shop->rewardedReady()) || tabWithAPick(*shop) < 0 || stuck) {
            shop_ = Shop::Idle; // nothing to buy, or no shop button on this screen
            return false;
        }
        press("GoShopping", Shop::Pick, 0.6);
        return true;
    case Shop::Pick: {
        int tab = tabWithAPick(*shop);
        if (tab >= 0 && tab != shop->shopTypeID) {
            if (!press("SelectTab" + std::to_string(tab), Shop::Pick, 0.5) && stuck) next(Shop::Close, 0);
            return true;
        }
        if (tab < 0) return next(Shop::Close, 0);
        // The free pick first, once a visit: its button comes on a moment after the shop opens.
        if (!adPickTried_ && press("RandomSelectAD", Shop::AdPick, 0.5)) {
            adPickTried_ = true;
            adQuietSince_ = real;
            itemsAtAdPick_ = itemsLeft(*shop);
            note("shop ad pick");
            return true;
        }
        bool adComing = !adPickTried_ && shop->rewardedReady() && now - shopSince_ < 1;
        if (adComing) return true;
        if (!cashPick || (!press("RandomSelectCash", Shop::Roll, 0.5) && stuck)) next(Shop::Close, 0);
        return true;
    }
    case Shop::AdPick:
        // The card comes and goes (handleAds closes it); its reward starts the roll. One that never
        // pays leaves the shop's buttons back: the cash pick, if the cash is there, or out.
        // (The last item of a tab is won at once, with no roll to see.)
        if (shop->rolling() || itemsLeft(*shop) < itemsAtAdPick_) {
            adPickPaid_ = true;
            return next(Shop::Roll, 0);
        }
        if (real - adQuietSince_ > 2) {
            note("shop ad pick paid nothing");
            next(Shop::Pick, 0.5);
        }
        return true;
    case Shop::Roll: {
        if (shop->rolling()) return true;
        ShopSlot* bought = shop->selectedItem.get();
        int tab = shop->shopTypeID;
        if (press("Use", Shop::Close, 0.8)) {
            if (bought)
                std::printf("shop: %s tab %d item %d and put it to use, cash %d\n",
                            adPickPaid_ ? "won from an advertisement" : "bought", tab, bought->slotID,
                            session->cash);
            std::fflush(stdout);
            adPickPaid_ = false;
        } else if (stuck) {
            next(Shop::Close, 0);
        }
        return true;
    }
    case Shop::Close:
        if (!press("DeactivateShop", Shop::Idle, 0.8) && stuck) shop_ = Shop::Idle;
        return true;
    }
    return false;
}

const SceneObject* AutoplayBot::struckAt(glm::vec2 screenPoint) const {
    // The gun aims where the ray under the finger first strikes, just as the shooter casts it.
    auto* session = GameSession::Instance.get();
    ProjectileShooter* shooter = session ? session->shooter.get() : nullptr;
    PhysicsSystem* physics = PhysicsSystem::of(world_);
    Camera* cam = Camera::main(world_);
    if (!shooter || !physics || !cam) return nullptr;
    Ray ray = cam->screenPointToRay(screenPoint);
    auto hit = physics->raycast(ray.origin, ray.direction, ProjectileShooter::kAimDistance, shooter->layer);
    if (!hit || !hit->object) return nullptr;
    return hit->body ? &hit->body->object() : hit->object;
}

bool AutoplayBot::inSight(glm::vec2 screenPoint, const EnemyController& enemy) const {
    auto* session = GameSession::Instance.get();
    if (!session || !session->shooter || !PhysicsSystem::of(world_) || !Camera::main(world_)) return true;
    const SceneObject* struck = struckAt(screenPoint);
    return struck && (struck == &enemy.object() || struck->isChildOf(&enemy.object()));
}

std::optional<glm::vec2> AutoplayBot::onScreen(glm::vec3 worldPoint) const {
    Camera* cam = Camera::main(world_);
    if (!cam) return std::nullopt;
    glm::vec3 s = cam->worldToScreenPoint(worldPoint);
    glm::vec2 screen = world_.system<Input>()->screenSize();
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y) return std::nullopt;
    return glm::vec2(s.x, s.y);
}

bool AutoplayBot::shotRecently(const void* target, double now, double seconds) const {
    return std::any_of(shotsAt_.begin(), shotsAt_.end(),
                       [&](auto& shot) { return shot.first == target && now - shot.second < seconds; });
}

std::optional<AutoplayBot::Aim> AutoplayBot::barrelInReach(double now) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    if (!stage) return std::nullopt;
    for (ExplosiveBarrel* b : world_.findComponents<ExplosiveBarrel>()) {
        if (b->hasExploded || shotRecently(b, now, 1.0)) continue;
        glm::vec3 at = b->object().position();
        bool enemyNear =
            std::any_of(stage->currentEnemies.begin(), stage->currentEnemies.end(), [&](auto& h) {
                EnemyController* e = h.get();
                PhysicsBody* body = e ? e->vineGrabRB.get() : nullptr;
                return e && !e->isDead && e->activated && body &&
                       glm::distance(body->object().position(), at) < b->radius * 0.7f;
            });
        if (!enemyNear) continue;
        auto s = onScreen(at + glm::vec3(0, 0.6f, 0));
        if (s && struckAt(*s) == &b->object()) return Aim{*s, b, "barrel"};
    }
    return std::nullopt;
}

bool AutoplayBot::livingEnemyNear(glm::vec3 at, float reach, bool flat) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    if (!stage) return false;
    return std::any_of(stage->currentEnemies.begin(), stage->currentEnemies.end(), [&](auto& h) {
        EnemyController* e = h.get();
        if (!e || e->isDead || !e->activated || e->vineGrabbed) return false;
        glm::vec3 d = e->object().position() - at;
        if (flat) d.y = 0;
        return glm::length(d) < reach;
    });
}

std::optional<AutoplayBot::Aim> AutoplayBot::trapInReach(double now) const {
    constexpr float kUnderGrabber = 2.0f; // metres, along the floor
    constexpr float kPlantWakeMargin = 6.0f;
    for (CeillingGrabber* g : world_.findComponents<CeillingGrabber>()) {
        Collider* col = g->col.get();
        if (!col || !col->activeAndEnabled() || shotRecently(g, now, 1.0)) continue;
        glm::vec3 at = g->object().position();
        if (!livingEnemyNear(at, kUnderGrabber, true)) continue;
        auto s = onScreen(at);
        if (s && struckAt(*s) == &g->object()) return Aim{*s, g, "ceiling grabber"};
    }
    for (PlantMonster* p : world_.findComponents<PlantMonster>()) {
        Collider* col = p->object().getComponent<Collider>();
        if (p->isActivated || !col || !col->activeAndEnabled() || shotRecently(p, now, 1.0)) continue;
        if (!livingEnemyNear(p->object().position(), p->grabDistance + kPlantWakeMargin, true)) continue;
        glm::vec3 lo, hi;
        if (!col->worldBounds(lo, hi)) continue;
        auto s = onScreen((lo + hi) * 0.5f);
        if (s && struckAt(*s) == &p->object()) return Aim{*s, p, "plant monster"};
    }
    return std::nullopt;
}

std::optional<AutoplayBot::Aim> AutoplayBot::breakable(double now) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    // A crate of coins can wait: while an enemy is armed, every seed goes to the enemies.
    bool enemyArmed =
        stage && std::any_of(stage->currentEnemies.begin(), stage->currentEnemies.end(), [](auto& h) {
            EnemyController* e = h.get();
            return e && !e->isDead && e->activated && !e->vineGrabbed;
        });
    for (DestructibleObject* d : world_.findComponents<DestructibleObject>()) {
        Collider* col = d->col.get();
        if (!d->started() || !d->enabled() || d->destructionTriggered || !col || !col->activeAndEnabled())
            continue;
        if (shotRecently(d, now, 1.5)) continue;
        if (enemyArmed && d->object().getComponentInChildren<CoinBox>(true)) continue;
        glm::vec3 lo, hi;
        if (!col->worldBounds(lo, hi)) continue;
        const char* kind = d->object().name == "Door"           ? "door"
                           : d->object().name == "Wall_Section" ? "wall"
                                                                : "crate";
        if (auto s = visiblePart(lo, hi, d->object())) return Aim{*s, d, kind};
    }
    return std::nullopt;
}

std::optional<glm::vec2> AutoplayBot::visiblePart(glm::vec3 lo, glm::vec3 hi,
                                                  const SceneObject& target) const {
    // The middle first; a tree or a body in front of it leaves the rest of it to aim at, as a
    // player would see.
    for (float fy : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
        for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
            glm::vec3 p(lo.x + (hi.x - lo.x) * fx, lo.y + (hi.y - lo.y) * fy, (lo.z + hi.z) * 0.5f);
            auto s = onScreen(p);
            if (s && struckAt(*s) == &target) return s;
        }
    return std::nullopt;
}

std::optional<AutoplayBot::Aim> AutoplayBot::bridgePoint(double now) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    VineBridge* bridge = stage && stage->bridgeEvent ? stage->currentBridge.get() : nullptr;
    if (!bridge) return std::nullopt;
    for (const Handle<SceneObject>& h : bridge->points()) {
        SceneObject* point = h.get();
        Collider* col = point ? point->getComponent<Collider>() : nullptr;
        if (!col || !col->activeAndEnabled() || !point->compareTag("Bridge") || shotRecently(point, now, 1.0))
            continue;
        glm::vec3 lo, hi;
        if (!col->worldBounds(lo, hi)) continue;
        if (auto s = visiblePart(lo, hi, *point)) return Aim{*s, point, "bridge point"};
    }
    return std::nullopt;
}

std::optional<AutoplayBot::Aim> AutoplayBot::nearestEnemy(double now) const {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    Camera* cam = Camera::main(world_);
    if (!stage || !cam) return std::nullopt;
    glm::vec3 eye = cam->object().position();
    glm::vec2 screen = world_.system<Input>()->screenSize();
    std::optional<Aim> best, covered;
    float bestDistance = 1e9f, coveredDistance = 1e9f;
    for (auto& h : stage->currentEnemies) {
        EnemyController* e = h.get();
        // One a ceiling grabber holds dies up there: no seed for it.
        if (!e || e->isDead || e->vineGrabbed || !e->object().activeInHierarchy()) continue;
        PhysicsBody* aim = e->vineGrabRB.get();
        glm::vec3 target = aim ? aim->object().position() : e->object().position() + glm::vec3(0, 1.1f, 0);
        // Lead a walking enemy by the seed's flight time, as a player learns to.
        if (auto it = motion_.find(e);
            it != motion_.end() && session->shooter && session->shooter->shootVelocity > 0)
            target += it->second.second * (glm::distance(eye, target) / session->shooter->shootVelocity);
        glm::vec3 s = cam->worldToScreenPoint(target);
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y)
            continue; // behind or off screen
        // A vine takes about three health over two seconds: like a player, don't waste seeds on an
        // enemy that the vines already on it will finish.
        int recent = int(std::count_if(shotsAt_.begin(), shotsAt_.end(), [&](auto& shot) {
            return shot.first == e && now - shot.second < 2.5;
        }));
        int needed = std::max(1, int(std::ceil(e->health / 3.0f)));
        float d = glm::distance(eye, target);
        Aim a{glm::vec2(s.x, s.y), e};
        if (!inSight(a.screen, *e)) continue;
        if (recent < needed && d < bestDistance) bestDistance = d, best = a;
        if (recent >= needed && d < coveredDistance) coveredDistance = d, covered = a;
    }
    return best ? best : covered;
}

void AutoplayBot::trackEnemies() {
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    float dt = world_.time().deltaTime();
    if (!stage || dt <= 0) return;
    for (auto& h : stage->currentEnemies) {
        EnemyController* e = h.get();
        PhysicsBody* aim = e ? e->vineGrabRB.get() : nullptr;
        if (!aim) continue;
        glm::vec3 p = aim->object().position();
        auto [it, fresh] = motion_.try_emplace(e, p, glm::vec3(0));
        if (!fresh) {
            glm::vec3 v = (p - it->second.first) / dt;
            v.y = 0; // the walk, not the bob
            it->second = {p, glm::mix(it->second.second, v, 0.3f)};
        }
    }
}

void AutoplayBot::beforeFrame() {
    double now = world_.time().time();
    if (benching_) return bench_.beforeFrame([this](glm::vec2 p) { tap(p); });
    if (!inLevel_) return;
    if (handleAds()) return;
    if (now < nextTapAt_) return;
    // The score board's continue only shows once the level is won.
    if (auto p = winAt_ >= 0 ? continueButton() : std::nullopt) {
        tap(*p);
        nextTapAt_ = now + kContinueDelay;
        return;
    }
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    ProjectileShooter* shooter = session ? session->shooter.get() : nullptr;
    if (!stage || !shooter || !shooter->activeAndEnabled() || winAt_ >= 0) return;
    if (!stage->gameStarted && shopping(now)) return;
    if (!stage->gameStarted) {
        // The first tap starts the level; aim it at an enemy like a player would, else mid-screen.
        glm::vec2 screen = world_.system<Input>()->screenSize();
        auto first = nearestEnemy(now);
        tap(first ? first->screen : glm::vec2(screen.x * 0.5f, screen.y * 0.55f));
        if (first) shotsAt_.push_back({first->enemy, now});
        nextTapAt_ = now + kTapInterval;
        return;
    }
    if (cmd_.noTap || stage->moveDolly || shooter->onCooldown || shooter->inTransit) return;
    // A barrel by an enemy first, then a trap with an enemy by it; then the enemies; with none in sight, what
    // the stage waits to see broken.
    auto a = barrelInReach(now);
    if (!a) a = trapInReach(now);
    if (!a) a = nearestEnemy(now);
    if (!a) a = breakable(now);
    if (!a) a = bridgePoint(now);
    // A tap on a control (the HUD's pause) would press it, not fire: wait for the target to move.
    if (a && pointerOverControl(world_, a->screen)) a.reset();
    if (a) {
        tap(a->screen);
        shotsAt_.push_back({a->enemy, now});
        if (std::string(a->kind) != "enemy") ++used_[a->kind];
        if (std::getenv("BRAMBLE_BOT_TRACE"))
            std::fprintf(stderr, "%.2f stage %d shot at %s %p (%.0f, %.0f)\n", now, stage->currentStage,
                         a->kind, a->enemy, a->screen.x, a->screen.y);
        nextTapAt_ = now + kTapInterval;
    }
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
    shotsAt_.clear();
    motion_.clear();
    used_.clear();
    nextTapAt_ = levelStart_ + 0.5; // let the level settle, as a player would look first
    // After a win, with cash enough, a shopping player visits the shop before playing on.
    bool afterWin = !results_.empty() && results_.back().won && attempt_ == 1;
    shop_ = cmd_.botShops && afterWin ? Shop::Open : Shop::Idle;
    shopSince_ = levelStart_;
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
    trackEnemies();
    double now = world_.time().time();
    // Real time: a level stuck with time stopped (behind an offer) must still count as stalled.
    auto* session = GameSession::Instance.get();
    StageController* stage = session ? session->stageController.get() : nullptr;
    if (world_.time().realTime() - levelStartReal_ > kLevelTimeLimit) {
        // Where it stuck, so that the fault can be found without playing the run again.
        std::string where;
        if (stage) {
            int alive = int(std::count_if(stage->currentEnemies.begin(), stage->currentEnemies.end(),
                                          [](auto& h) { return h && !h->isDead; }));
            int waiting = 0;
            for (DestructibleObject* d : world_.findComponents<DestructibleObject>())
                if (d->started() && d->enabled() && !d->destructionTriggered && d->col &&
                    d->col->activeAndEnabled())
                    ++waiting;
            where = " (stage " + std::to_string(stage->currentStage) + ", " + std::to_string(alive) +
                    " enemies alive, " + std::to_string(waiting) + " breakables waiting" +
                    (stage->bridgeEvent ? ", at a bridge" : "") + (stage->moveDolly ? ", moving" : "") + ")";
        }
        return fail(levelName_ + " stalled: no win or loss after " + std::to_string(int(kLevelTimeLimit)) +
                    " s" + where);
    }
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
    if (winAt_ >= 0 && !endShot_ && continueButton()) {
        endShot_ = true;
        screenshot(prefix + "-end");
    }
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
