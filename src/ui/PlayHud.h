#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"
#include "platform/ui/FadeGroup.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"

#include <vector>

namespace bramble {

class Image;
class StageController;

// What a player sees while the level plays: the pause control, one dot per stage along the top (done,
// current, to come) and how many enemies of the stage are still standing. It shows from the first
// shot to the win and reads the stage controller each frame; its pause control names the pause
// screen's "Pause" in the layout, so it is exactly the screen Escape opens.
class PlayHud : public Component {
    BRAMBLE_COMPONENT(PlayHud)
  public:
    Handle<FadeGroup> hudCanv;         // the whole HUD
    Handle<UiRect> stageDots;          // a pill the dots are made in, sized to the level's stages
    Handle<TextLabel> enemiesLeftText; // the number
    Handle<UiRect> enemiesLeft;        // its panel, popped when the number changes
    float dotSize = 40;                // canvas units
    float dotGap = 28;
    float dotsPadding = 36; // the pill's ends beyond the first and last dot
    Color doneColor{0.45f, 0.86f, 0.34f, 1};
    Color currentColor{1, 1, 1, 1};
    Color toComeColor{1, 1, 1, 0.35f};
    float currentScale = 1.4f;
    float fadeSeconds = 0.3f;

    static void declareSettings(Settings<PlayHud>& s) {
        s.add("hudCanv", &PlayHud::hudCanv)
            .add("stageDots", &PlayHud::stageDots)
            .add("enemiesLeftText", &PlayHud::enemiesLeftText)
            .add("enemiesLeft", &PlayHud::enemiesLeft)
            .add("dotSize", &PlayHud::dotSize, SettingRange::above(0))
            .add("dotGap", &PlayHud::dotGap, SettingRange::atLeast(0))
            .add("dotsPadding", &PlayHud::dotsPadding, SettingRange::atLeast(0))
            .add("doneColor", &PlayHud::doneColor)
            .add("currentColor", &PlayHud::currentColor)
            .add("toComeColor", &PlayHud::toComeColor)
            .add("currentScale", &PlayHud::currentScale, SettingRange::above(0))
            .add("fadeSeconds", &PlayHud::fadeSeconds, SettingRange::atLeast(0));
    }

    enum class Dot { Done, Current, ToCome };
    // What the HUD shows now, for tests and the bot's pictures.
    bool shown() const { return shown_; }
    std::vector<Dot> dots() const { return dots_; }
    int enemiesShown() const { return enemiesShown_; }

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    StageController* stage() const;
    void show(bool on);
    void buildDots(int stages);
    void refresh(const StageController& stage);
    static int enemiesStanding(const StageController& stage);

    bool shown_ = false;
    bool finished_ = false; // the level is won: the level end has the screen
    std::vector<Handle<Image>> dotImages_;
    std::vector<Dot> dots_;
    int enemiesShown_ = -1;
};

} // namespace bramble
