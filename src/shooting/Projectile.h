#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace bramble {

class Collider;
class MeshRenderer;
class PhysicsBody;

// A fired seed. Its first contact decides what the shot does (a vine, a knock on an enemy limb, a
// broken door, a bridge point); then it switches itself off. Later contacts do nothing.
class Projectile : public Component {
    BRAMBLE_COMPONENT(Projectile)
  public:
    Handle<Collider> col;
    Handle<PhysicsBody> rb;
    Handle<MeshRenderer> rndr;
    bool vineSpread = false;
    Handle<SceneObject> hitFX;
    float unpin = 500;  // unpin strength of the muscle hit on a struck limb
    float force = 2000; // per unit of the limb body's mass

    // The engine's muscle hit counts unpin in seconds loose: 500 leaves a limb loose for half a second.
    static constexpr float kUnpinPerLooseSecond = 1000;

    static void declareSettings(Settings<Projectile>& s) {
        s.add("hitFX", &Projectile::hitFX).add("unpin", &Projectile::unpin).add("force", &Projectile::force);
    }

    Routine TurnOff();

  protected:
    void onStart() override;
    void onContact(const Contact& contact) override;

  private:
    void findParts();
};

} // namespace bramble
