#pragma once
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/MuscleHit.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>
#include <vector>

namespace bramble {

class CapsuleCollider;
class ConfigurableJoint;
class MuscleHitReceiver;
class PhysicsBody;
class SceneObject;

enum class LimbId {
    Pelvis,
    Spine,
    Head,
    UpperArmLeft,
    LowerArmLeft,
    UpperArmRight,
    LowerArmRight,
    UpperLegLeft,
    LowerLegLeft,
    UpperLegRight,
    LowerLegRight,
    Count
};

enum class PuppetPose { Idle, Walk, AttackWindUp };

struct Limb {
    LimbId id;
    std::string name; // also its object's name: "Pelvis", "UpperArm.L", ...
    int parent = -1;  // index of the parent limb
    Handle<SceneObject> object;
    Handle<PhysicsBody> body;
    Handle<CapsuleCollider> collider;
    Handle<ConfigurableJoint> joint; // to the parent limb (none on the pelvis)
    Handle<MuscleHitReceiver> receiver;
};

// A humanoid of capsule limbs, each a child object of this one with a body, a collider, a joint to
// its parent limb and a muscle-hit receiver. The object's origin is at the feet, facing +Z. Limb
// objects already below this object (by name) are taken and completed, so files can refer to them.
// While alive the limbs are kinematic and held in a procedural pose (idle, walk cycle while the object
// moves, attack wind-up); a hit lets the struck limb and those below it go loose for a moment, then
// they blend back. Killed, every limb turns dynamic and falls, held together by its joints.
class RagdollPuppet : public Component {
    BRAMBLE_COMPONENT(RagdollPuppet)
  public:
    float height = 1.8f;
    float totalMass = 60;
    float blendBackSeconds = 0.35f;
    float looseSecondsPerUnpin = 1.0f; // how long a hit of unpin 1 leaves the limb loose
    float walkStrideLength = 1.2f;     // metres per full walk cycle
    int limbLayer = -1;                // layer for the limbs; -1 keeps this object's
    static void declareSettings(Settings<RagdollPuppet>& s);

    bool isAlive() const { return alive_; }
    void kill();

    PuppetPose pose() const { return pose_; }
    // Idle and Walk are chosen by how the object moves; AttackWindUp holds until set back.
    void setAttacking(bool on) { attacking_ = on; }
    bool attacking() const { return attacking_; }

    const std::vector<Limb>& limbs() const { return limbs_; }
    SceneObject* limb(LimbId id) const;
    PhysicsBody* limbBody(LimbId id) const;
    bool limbLoose(int index) const;
    void hit(int limbIndex, const MuscleHit& h);

    static const char* limbName(LimbId id);

  protected:
    void onCreate() override;
    void onFixedStep() override;

  private:
    void build();
    void applyPose(float step);
    Routine looseFor(std::vector<int> chain, float seconds);
    std::vector<int> chainFrom(int limb) const;

    std::vector<Limb> limbs_;
    enum class Hold { Pinned, Loose, Blending };
    struct LimbState {
        Hold hold = Hold::Pinned;
        double looseUntil = 0; // on the puppet's step clock
        double blendStart = 0;
        glm::vec3 fromPos{0}; // where the blend back starts, in this object's space
        glm::quat fromRot{1, 0, 0, 0};
    };
    std::vector<LimbState> state_;
    bool alive_ = true;
    bool attacking_ = false;
    PuppetPose pose_ = PuppetPose::Idle;
    float phase_ = 0;     // walk cycle, 0..1
    float windUp_ = 0;    // blends into the attack pose
    float walkBlend_ = 0; // blends idle into the walk
    glm::vec3 lastRootPos_{0};
    bool havePos_ = false;
    double clock_ = 0; // physics time seen by this puppet
};

} // namespace bramble
