#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

class Animator;

// The player's character. It never moves and has no health: an enemy whose attack runs to its end
// calls Die(), and the level starts again a second later.
class PlayerController : public Component {
    BRAMBLE_COMPONENT(PlayerController)
  public:
    Handle<Animator> anim;
    // Where a plant monster runs off to after it has eaten.
    Handle<SceneObject> plantRunPoint;

    static void declareSettings(Settings<PlayerController>& s) {
        s.add("plantRunPoint", &PlayerController::plantRunPoint);
    }

    // Each call starts a death sequence of its own; the first to end reloads the level.
    void Die();
    Routine DeathSequence();
    bool dying() const { return dying_; } // the level is on its way to the restart

  protected:
    void onStart() override;

  private:
    bool dying_ = false;
};

} // namespace bramble
