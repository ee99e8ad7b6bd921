#include "ui/PauseMenu.h"

#include "game/GameSession.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/haptics/HapticsService.h"
#include "platform/services/KeyValueStore.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiActions.h"
#include "shooting/ProjectileShooter.h"
#include "stage/PlayerController.h"
#include "stage/StageController.h"

namespace bramble {

namespace {

bool switchOn(World& world, const char* key) {
    auto* store = world.service<KeyValueStore>();
    return !store || !store->hasKey(key) || store->getInt(key) != 0;
}

bool flipSwitch(World& world, const char* key) {
    bool on = !switchOn(world, key);
    if (auto* store = world.service<KeyValueStore>()) {
        store->setInt(key, on ? 1 : 0);
        store->saveInBackground();
    }
    return on;
}

void show(const std::vector<Handle<TextLabel>>& labels, const std::string& text) {
    for (auto& h : labels)
        if (TextLabel* label = h.get()) label->text = text;
}

} // namespace

bool PauseMenu::soundOn(World& world) {
    return switchOn(world, kSoundKey);
}

bool PauseMenu::vibrationOn(World& world) {
    return switchOn(world, kVibrationKey);
}

void PauseMenu::onCreate() {
    setUpdatesWhilePaused(true);
    bindAction(handle(), "Pause", [this] { Pause(); });
    bindAction(handle(), "Resume", [this] { Resume(); });
    bindAction(handle(), "ToggleSound", [this] { ToggleSound(); });
    bindAction(handle(), "ToggleVibration", [this] { ToggleVibration(); });
    bindAction(handle(), "Quit", [this] { Quit(); });
}

void PauseMenu::onStart() {
    if (auto* audio = world().service<AudioService>()) {
        audio->setMuted(!soundOn(world()));
        audio->playMusic("music");
    }
    if (auto* haptics = world().service<HapticsService>()) haptics->setEnabled(vibrationOn(world()));
    showSettings();
    if (SceneObject* canv = pauseCanv.get()) canv->setActive(false);
}

void PauseMenu::onUpdate() {
    Input* input = world().system<Input>();
    if (!input || !input->backPressed()) return;
    // open_ is tested once, so one back press either opens or closes the menu, never both.
    if (open_)
        Resume();
    else
        Pause();
}

void PauseMenu::onDestroy() {
    // A level replaced while paused must not leave the next one frozen.
    if (open_) world().setLevelPaused(false);
}

void PauseMenu::onApplicationPause(bool paused) {
    // Opened as the app goes away, so the first frame back is this screen and never live play.
    if (paused && inPlay()) Pause();
}

bool PauseMenu::inPlay() const {
    // Not the start screen, the shop or the bonus offer (no stage yet), nor the level end (the
    // shooter is off) or a death already on its way to the restart.
    GameSession* gs = GameSession::Instance.get();
    if (!gs) return false;
    StageController* stage = gs->stageController.get();
    ProjectileShooter* shooter = gs->shooter.get();
    PlayerController* player = gs->playerCtrl.get();
    return stage && stage->gameStarted && shooter && shooter->enabled() && !(player && player->dying());
}

void PauseMenu::Pause() {
    if (open_) return;
    open_ = true;
    world().setLevelPaused(true);
    if (SceneObject* canv = pauseCanv.get()) canv->setActive(true);
}

void PauseMenu::Resume() {
    if (!open_) return;
    open_ = false;
    world().setLevelPaused(false);
    if (SceneObject* canv = pauseCanv.get()) canv->setActive(false);
}

void PauseMenu::ToggleSound() {
    bool on = flipSwitch(world(), kSoundKey);
    if (auto* audio = world().service<AudioService>()) audio->setMuted(!on);
    showSettings();
}

void PauseMenu::ToggleVibration() {
    bool on = flipSwitch(world(), kVibrationKey);
    if (auto* haptics = world().service<HapticsService>()) haptics->setEnabled(on);
    showSettings();
}

void PauseMenu::Quit() {
    // The app's loop ends after this frame and sends the quit notification, which saves.
    world().requestQuit();
}

void PauseMenu::showSettings() {
    show(soundLabels, soundOn(world()) ? "SOUND: ON" : "SOUND: OFF");
    show(vibrationLabels, vibrationOn(world()) ? "VIBRATION: ON" : "VIBRATION: OFF");
}

} // namespace bramble
