#include "game/GameSession.h"

#include "game/LevelManager.h"
#include "game/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/World.h"
#include "platform/services/KeyValueStore.h"
#include "platform/tween/TweenSystem.h"
#include "shooting/ProjectileShooter.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

namespace bramble {

namespace {

template <class T> Handle<T> findLoaded(World& w) {
    T* c = w.findComponent<T>();
    return c ? c->template handle<T>() : Handle<T>();
}

// The catalogue item at `id`; item 0 when stored progress names an item the catalogue lacks. Every
// vine and tomb tree fetches its item, so each misfit is told once, not once per fetch.
template <class T>
T itemAt(const std::vector<T>& list, int id, const char* what, std::set<std::string>& told) {
    if (id >= 0 && size_t(id) < list.size()) return list[size_t(id)];
    std::string misfit = std::string(what) + " " + std::to_string(id);
    if (told.insert(misfit).second)
        Log::error("GameSession: " + misfit + " is not in its catalogue of " + std::to_string(list.size()) +
                   "; using item 0");
    return list.empty() ? T() : list.front();
}

void fillIfEmpty(std::vector<int>& unlocked, size_t items) {
    if (!unlocked.empty()) return; // a short list stays short: items added later start locked
    unlocked.assign(items, 0);
    if (items > 0) unlocked[0] = 1;
}

} // namespace

void GameSession::declareSettings(Settings<GameSession>& s) {
    s.add("vineSO", &GameSession::vineSO)
        .add("flowerGO", &GameSession::flowerGO)
        .add("tombGO", &GameSession::tombGO)
        .add("testMode", &GameSession::testMode)
        .add("vineID", &GameSession::vineID)
        .add("flowerID", &GameSession::flowerID)
        .add("tombTreeID", &GameSession::tombTreeID)
        .add("cash", &GameSession::cash)
        .add("unlockedVines", &GameSession::unlockedVines)
        .add("unlockedFlowers", &GameSession::unlockedFlowers)
        .add("unlockedTrees", &GameSession::unlockedTrees)
        .add("bonusID", &GameSession::bonusID)
        .add("bonusProgress", &GameSession::bonusProgress)
        .add("hpScaleMult", &GameSession::hpScaleMult);
}

void GameSession::onCreate() {
    if (!claimSingleInstance(*this, Instance)) return;
    playerCtrl = findLoaded<PlayerController>(world());

    if (auto* tweens = world().system<TweenSystem>()) tweens->reserve(3000, 200);

    if (!testMode) ReadProgress();
    SetupItems();

    stageController = findLoaded<StageController>(world());
    shooter = findLoaded<ProjectileShooter>(world());

    OnGameStart.add(*this, [this] { _OnGameStart(); });
    OnGameEnd.add(*this, [this] { _OnGameEnd(); });
    level_start.add(*this, [this] { OnLevelStart(); });
    level_finish.add(*this, [this] { OnLevelFinish(); });
    OnInicialize.add(*this, [this] { _OnInicialize(); });
}

void GameSession::ReadProgress() {
    auto* store = world().service<KeyValueStore>();
    if (!store) return;
    Progress p = Progress::read(*store);
    unlockedVines = std::move(p.unlockedVines);
    unlockedFlowers = std::move(p.unlockedFlowers);
    unlockedTrees = std::move(p.unlockedTrees);
    cash = p.cash;
    vineID = p.vineID;
    flowerID = p.flowerID;
    tombTreeID = p.tombTreeID;
    bonusID = p.bonusID;
    bonusProgress = p.bonusProgress;
    hpScaleMult = p.hpScaleMult;
}

void GameSession::SetupItems() {
    fillIfEmpty(unlockedVines, vineSO.size());
    fillIfEmpty(unlockedFlowers, flowerGO.size());
    fillIfEmpty(unlockedTrees, tombGO.size());
}

void GameSession::onStart() {
    if (!Instance.refersTo(this)) return;
    world().time().setTargetFrameRate(60);
    lvlManager = LevelManager::Instance;
    if (lvlManager && lvlManager->levelsPlayed == 0) bonusProgress = 1;
    OnInicialize.raise();
    level_start.raise();
}

void GameSession::_OnInicialize() {
    OnGameStart.raise();
}

void GameSession::OnLevelStart() {
    Log::info("Level_START EVENT");
}

void GameSession::OnLevelFinish() {
    Log::info("Level_FINISH EVENT");
}

AssetRef<VineScriptableObj> GameSession::FetchVineSO() const {
    return itemAt(vineSO, vineID, "vine", misfitsTold_);
}

TemplateRef GameSession::FetchFlowerGO() const {
    return itemAt(flowerGO, flowerID, "flower", misfitsTold_);
}

TemplateRef GameSession::FetchTombGO() const {
    return itemAt(tombGO, tombTreeID, "tomb tree", misfitsTold_);
}

void GameSession::AddCash(int amount) {
    int64_t total = int64_t(cash) + amount;
    cash = int(std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    heldCash = std::clamp(heldCash, 0, std::max(cash, 0));
}

void GameSession::HoldUntilWon(int amount) {
    heldCash = std::clamp(heldCash + std::max(amount, 0), 0, std::max(cash, 0));
}

void GameSession::DropHeldCash() {
    AddCash(-heldCash);
    heldCash = 0;
}

std::vector<int>* GameSession::unlockedList(int tab) {
    switch (tab) {
    case 0:
        return &unlockedVines;
    case 1:
        return &unlockedFlowers;
    case 2:
        return &unlockedTrees;
    default:
        return nullptr;
    }
}

void GameSession::Unlock(int tab, int id) {
    std::vector<int>* list = unlockedList(tab);
    if (!list || id < 0) return;
    if (size_t(id) >= list->size()) list->resize(size_t(id) + 1, 0);
    (*list)[size_t(id)] = 1;
}

void GameSession::CustomizeRandomize() {
    auto& r = world().random();
    vineID = r.rangeExclusive(0, int(vineSO.size()));
    flowerID = r.rangeExclusive(1, int(flowerGO.size()));
    tombTreeID = r.rangeExclusive(1, int(tombGO.size()));
}

Routine GameSession::LoadNextLevel() {
    co_await waitSeconds(1.0);
    if (auto lm = LevelManager::Instance) startRoutine(lm->PreloadNextScene());
}

void GameSession::SendEvent(const std::string& eventName, const AnalyticsParams& data) {
    if (auto* analytics = world().service<AnalyticsService>()) analytics->reportEvent(eventName, data);
}

void GameSession::SendLevelStart(int level) {
    SendEvent("level_start", {{"level", level}});
    Log::info("Send level start " + std::to_string(level));
}

void GameSession::SendLevelEnd(int level, bool win) {
    SendEvent("level_finish", {{"level", level}, {"result", std::string(win ? "win" : "lose")}});
    Log::info("Send level end " + std::to_string(level) + " | Win: " + (win ? "True" : "False"));
}

void GameSession::video_ads_available_void(const std::string& name_event, const std::string& ad_type,
                                           const std::string& placement, const std::string& result,
                                           bool connection) {
    SendEvent(
        name_event,
        {{"ad_type", ad_type}, {"placement", placement}, {"result", result}, {"connection", connection}});
}

} // namespace bramble
