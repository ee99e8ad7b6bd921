#include "ui/PauseMenu.h"

#include "platform/audio/AudioService.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/services/KeyValueStore.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiActions.h"

namespace bramble {

bool PauseMenu::soundOn(World& world) {
    auto* store = world.service<KeyValueStore>();
    return !store || !store->hasKey(kSoundKey) || store->getInt(kSoundKey) != 0;
}

void PauseMenu::onCreate() {
    setUpdatesWhilePaused(true);
    bindAction(handle(), "Pause", [this] { Pause(); });
    bindAction(handle(), "Resume", [this] { Resume(); });
    bindAction(handle(), "ToggleSound", [this] { ToggleSound(); });
    bindAction(handle(), "Quit", [this] { Quit(); });
}

void PauseMenu::onStart() {
    bool on = soundOn(world());
    if (auto* audio = world().service<AudioService>()) {
        audio->setMuted(!on);
        audio->playMusic("music");
    }
    showSound(on);
    if (SceneObject* canv = pauseCanv.get()) canv->setActive(false);
}

void PauseMenu::onUpdate() {
    Input* input = world().system<Input>();
    if (!input || !input->backPressed()) return;
    if (open_)
        Resume();
    else
        Pause();
}

void PauseMenu::onDestroy() {
    // A level replaced while paused must not leave the next one frozen.
    if (open_) world().setLevelPaused(false);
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
    bool on = !soundOn(world());
    if (auto* store = world().service<KeyValueStore>()) {
        store->setInt(kSoundKey, on ? 1 : 0);
        store->saveInBackground();
    }
    if (auto* audio = world().service<AudioService>()) audio->setMuted(!on);
    showSound(on);
}

void PauseMenu::Quit() {
    // The app's loop ends after this frame and sends the quit notification, which saves.
    world().requestQuit();
}

void PauseMenu::showSound(bool on) {
    for (auto& h : soundLabels)
        if (TextLabel* label = h.get()) label->text = on ? "SOUND: ON" : "SOUND: OFF";
}

} // namespace bramble
