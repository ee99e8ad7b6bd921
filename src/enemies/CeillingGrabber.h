#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

#include <glm/glm.hpp>

namespace bramble {

class Collider;
class ConfigurableJoint;
class EnemyController;
class LineRenderer;
class PhysicsBody;
class SpringJoint;

// A trap in a ceiling. A seed sets it off: it shoots a vine down to the nearest enemy no other
// grabber holds, ties the enemy's body part to the spring joint on pullPoint and winches it up,
// where the enemy dies. It acts once.
class CeillingGrabber : public Component {
    BRAMBLE_COMPONENT(CeillingGrabber)
  public:
    float extendSpeedMult = 1;  // the vine reaches the enemy in 1 / extendSpeedMult s
    float retractSpeedMult = 1; // units per second the spring's maximum distance shrinks
    Handle<SceneObject> pullPoint;
    Handle<SpringJoint> joint;            // on pullPoint, found at start
    Handle<ConfigurableJoint> enemyJoint; // the seized part's, once the vine arrives
    bool isActivated = false;             // 1 s after a seed struck
    Handle<SceneObject> onBoardGO;        // may be empty
    Handle<PhysicsBody> grabRB;
    Handle<EnemyController> grabEnemy;
    Handle<LineRenderer> line;
    glm::vec3 lerpedPos{0};
    float timeLerper = 0;
    Handle<Collider> col;

    static void declareSettings(Settings<CeillingGrabber>& s);

    Routine Activation();
    Routine PullEnemyUp();

  protected:
    void onStart() override;
    void onUpdate() override;
    void onContact(const Contact& contact) override;

  private:
    EnemyController* chooseEnemy() const;
    void tie(PhysicsBody& part);

    bool tied_ = false; // the pull has begun (also for a part without a configurable joint)
};

} // namespace bramble
