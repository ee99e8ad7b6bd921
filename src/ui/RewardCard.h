#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tween.h"

#include <string>

namespace bramble {

class FadeGroup;
class Image;
class TextLabel;

// A short card that tells the player what a reward gave them: the item's picture and a line such as
// "Cherry tree unlocked — now in use". It eases in, stays a moment and eases out on real time (it
// often shows while the game's time is still coming back after the bonus offer), and it catches no
// taps, so play and the level end go on under it.
class RewardCard : public Component {
    BRAMBLE_COMPONENT(RewardCard)

  public:
    Handle<FadeGroup> panel; // hidden between cards
    Handle<Image> picture;
    Handle<TextLabel> message;
    float inSeconds = 0.3f;
    float holdSeconds = 2.2f;
    float outSeconds = 0.35f;

    static void declareSettings(Settings<RewardCard>& s);

    // Shows the card (a card already showing takes the new text and picture and stays its full time).
    void Show(const std::string& text, const std::string& pictureName);
    bool showing() const;

  private:
    Routine Present();

    RoutineHandle present_;
    TweenId fade_, grow_; // the running ease, so that a new card takes over from it
};

} // namespace bramble
