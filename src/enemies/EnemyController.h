#pragma once
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/Values.h"

#include <optional>
#include <vector>

namespace bramble {

class Animator;
class Collider;
class MeshRenderer;
class PhysicsBody;
class RagdollPuppet;
class WalkControl;

// A ragdoll enemy: its health, its attack on the player, the stage time-out and its death. The
// puppet and walk control on the same object do the body and the walking.
class EnemyController : public Component {
    BRAMBLE_COMPONENT(EnemyController)
  public:
    float health = 1;
    // The health step of later rounds multiplies health by 1 + 0.5 x step without end; past this
    // factor every round plays alike, so the game stays winnable however long it is played.
    float maxHealthFactor = 2.0f;
    bool isDead = false;
    bool isBoss = false;
    Handle<RagdollPuppet> puppet;
    Handle<Animator> anim;
    Handle<WalkControl> controlAI; // off in the template; Initialize switches it on
    Handle<SceneObject> hat;
    Handle<Collider> hatCol;
    Handle<SceneObject> boots;
    float impactDamage = 1;
    float damage = 0.1f;
    int ticks = 20;
    // The body part that stands for the enemy's position in every distance test.
    Handle<PhysicsBody> vineGrabRB;
    Handle<SceneObject> vineChokerGO; // may be empty
    LayerMask tombGrowLayer;
    Handle<MeshRenderer> bodyRenderer;
    Handle<MeshRenderer> shoeRenderer;
    MaterialRef baseBodyMat;
    MaterialRef attackedBodyMat;
    MaterialRef deadBodyMat;
    MaterialRef deadShoeMat;
    std::vector<Handle<Collider>> colliders;      // filled at start, hierarchy order
    std::vector<Handle<PhysicsBody>> rigidbodies; // filled at start, hierarchy order
    bool vineGrabbed = false;
    bool isAttacking = false;
    bool activated = false;
    RoutineHandle attackRoutine; // the one attack of the enemy's life, once started

    // Attack reach, measured from vineGrabRB to the main camera.
    static constexpr float kAttackDistance = 10.0f;

    static void declareSettings(Settings<EnemyController>& s);

    // Arms the enemy when its stage starts; the stage controller runs it, so Kill doesn't stop it.
    Routine Initialize();
    Routine Attack();
    // vined: dies hanging from a ceiling grabber; plantEated: eaten, no tomb tree.
    void Kill(bool vined, bool plantEated);
    void VineGrab();
    void DropHat();

    // Death sequences
    // A vine struck the enemy: a lump of health at once, then small ticks; several vines add up.
    void ApplyVineCreepDagame();
    Routine VineCreepDamage();
    // Caught in a blast: doomed, it dies 1 s later.
    void BombHit();
    Routine BombSequence();
    // The burial once dead (grabIndex -1 from a ceiling, else 1): frozen, then sunk into a tomb tree.
    Routine TombSequence(int grabIndex);
    // End of death sequences

    // The size a tomb tree of `size` grows to at `at`: smaller near the camera's path, 0 (none)
    // where it would fill the view.
    static float tombTreeSize(World& world, glm::vec3 at, float size);
    struct TombTreeSpot {
        glm::vec3 point{0};
        float size = 0;
    };
    // Where a tomb tree of `size` grows for a body over `surface` (under it when hanging, grabIndex
    // -1): there when it keeps clear of the camera's path; else moved along that floor or ceiling
    // (of `layers`) away from the path, as little as gives it its whole size, or else where it can
    // be largest; none where even the smallest would block the view.
    static std::optional<TombTreeSpot> tombTreeSpot(World& world, glm::vec3 surface, int grabIndex,
                                                    float size, LayerMask layers);
    // The size factor of the largest tree an enemy (or a boss) grows.
    static float largestTombTree(bool boss);

  protected:
    void onStart() override;
    void onUpdate() override;

    // Gives `renderer` the material, and every renderer of the enemy that shared its old one.
    void setMaterial(MeshRenderer* renderer, const MaterialRef& material);
    // Hides `part` and every object of the enemy with the same name (the other boot).
    void hidePair(SceneObject& part);

  private:
    bool walkingPath() const;
    void attackTest();
    // Ends the attack for good (attackRoutine stays set, so no second one starts).
    void cancelAttack();
};

} // namespace bramble
