#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace bramble {

class Collider;
class InteractibleObject;
class PhysicsBody;

// A breakable piece of a level, such as a door across the track. While intact its loose pieces
// (kinematic bodies that fit together) pulse in colour; a seed on its own collider, tagged "Door",
// breaks it: a second later the pieces come loose, are pushed from explosionPoint, shrink and go.
// Then it switches its scripts on (custom mode), reports to the interactible object waiting for it,
// or moves the camera on.
class DestructibleObject : public Component {
    BRAMBLE_COMPONENT(DestructibleObject)
  public:
    Handle<SceneObject> intactObject;       // hidden at start
    Handle<SceneObject> staticParent;       // parts that stay in place
    Handle<SceneObject> destructibleParent; // the loose pieces
    LayerMask destructibleLayer;
    Handle<SceneObject> explosionPoint;
    float explosionForce = 100;
    float health = 1;
    float shrinkDelay = 0; // delay of the pieces' second shrink
    bool disableStaticColliders = true;
    bool useEmission = false;
    bool useGlow = true; // only when useEmission is off
    // The interactible object that waits for this one; it sets itself here when it starts.
    Handle<InteractibleObject> intObj;
    bool inflate = false;
    float inflatedScale = 1;
    std::vector<Handle<PhysicsBody>> destructibleObjects; // filled at creation
    std::vector<Handle<Collider>> staticColliders;        // filled at creation
    Handle<SceneObject> onBoardGO;
    Handle<Collider> col; // the collider seeds strike, on this object
    bool destructionTriggered = false;
    bool useCustomMode = false;
    std::vector<Handle<Component>> scriptsToRunOnDestroy;
    // The flash and burst of the break; shown and left in the scene when the object breaks.
    Handle<SceneObject> breakFX;

    static void declareSettings(Settings<DestructibleObject>& s);

    // Breaks the object, once, whatever its health.
    void Destruction();
    // Damage over time: a caller each frame removes 5 × dmg health per second.
    void TakeDamage(float dmg);
    void TakeDamageProjectile(float dmg);

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    Routine DestructionSequence();
    Routine ManageDestructibleParts();
    void pulse();
    void loosen(bool second);
    void push();

    std::vector<TweenId> shrinks_; // the first shrink of each piece, which the second replaces
};

} // namespace bramble
