#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace bramble {

class Animator;
class EnemyController;
class FixedJoint;

// A dormant plant in a stage. A seed wakes it: the monster grows out, follows the nearest enemy,
// snaps it up when it comes within reach, holds it in its jaws and runs off to the player's
// plantRunPoint, where it disappears. It eats one enemy; with none left to eat it runs off unfed. Distances
// are measured from this object.
class PlantMonster : public Component {
    BRAMBLE_COMPONENT(PlantMonster)
  public:
    float grabDistance = 2;
    Handle<Animator> anim;            // triggers "Snap" and "RunAway"
    Handle<SceneObject> plantMonster; // the model, hidden until the plant wakes
    Handle<FixedJoint> grabJoint;     // at the jaws
    Handle<SceneObject> onBoardGO;    // may be empty
    bool isActivated = false;
    Handle<EnemyController> target;
    glm::vec3 lookVector{0};

    static void declareSettings(Settings<PlantMonster>& s);

    // Arms the plant when its stage starts: seeds can strike it from now on.
    void Initialize();
    void FindTarget();
    Routine EatingSequence();
    // Turns to the player's plantRunPoint and runs there, then hides the whole plant.
    Routine RunAway();

  protected:
    void onStart() override;
    void onUpdate() override;
    void onContact(const Contact& contact) override;

  private:
    glm::vec3 atOwnHeight(glm::vec3 p) const;
    bool targetInReach() const;
};

} // namespace bramble
