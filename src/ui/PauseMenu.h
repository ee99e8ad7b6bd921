#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/TextLabel.h"

#include <vector>

namespace bramble {

// The pause screen over a level (Escape, or a phone's back button): resume, sound on or off, quit.
// While it is open the level stands still (World::setLevelPaused); this component alone keeps its
// per-frame hook, to hear the back press that closes it. It also owns the sound setting, kept in the
// store under "Sound" (1 on, 0 off; missing means on), which the start screen's button switches too.
class PauseMenu : public Component {
    BRAMBLE_COMPONENT(PauseMenu)
  public:
    Handle<SceneObject> pauseCanv;              // the screen, shown while paused
    std::vector<Handle<TextLabel>> soundLabels; // each shows the sound setting

    static void declareSettings(Settings<PauseMenu>& s) {
        s.add("pauseCanv", &PauseMenu::pauseCanv).add("soundLabels", &PauseMenu::soundLabels);
    }

    void Pause();
    void Resume();
    void ToggleSound();
    void Quit();
    bool isOpen() const { return open_; }

    static constexpr const char* kSoundKey = "Sound";
    static bool soundOn(World& world);

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

  private:
    void showSound(bool on);
    bool open_ = false;
};

} // namespace bramble
