#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

#include <vector>

namespace bramble {

// The pause screen over a level (Escape, a phone's back button, or coming back to the app during a
// stage): resume, sound and vibration on or off, quit. While it is open the level stands still
// (World::setLevelPaused); this component alone keeps its per-frame hook, to hear the back press that
// closes it. It also owns the sound and vibration settings, kept in the store under "Sound" and
// "Vibration" (1 on, 0 off; missing means on), which the start screen's buttons switch too.
class PauseMenu : public Component {
    BRAMBLE_COMPONENT(PauseMenu)
  public:
    Handle<SceneObject> pauseCanv;                  // the screen, shown while paused
    std::vector<Handle<TextLabel>> soundLabels;     // each shows the sound setting
    std::vector<Handle<TextLabel>> vibrationLabels; // each shows the vibration setting

    static void declareSettings(Settings<PauseMenu>& s) {
        s.add("pauseCanv", &PauseMenu::pauseCanv)
            .add("soundLabels", &PauseMenu::soundLabels)
            .add("vibrationLabels", &PauseMenu::vibrationLabels);
    }

    void Pause();
    void Resume();
    void ToggleSound();
    void ToggleVibration();
    void Quit();
    bool isOpen() const { return open_; }

    static constexpr const char* kSoundKey = "Sound";
    static constexpr const char* kVibrationKey = "Vibration";
    static bool soundOn(World& world);
    static bool vibrationOn(World& world);

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

  private:
    void showSettings();
    bool inPlay() const; // a stage is being played: there is something to pause
    bool open_ = false;
};

} // namespace bramble
