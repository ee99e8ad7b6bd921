#include "platform/physics/RagdollPuppet.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/MuscleHitReceiver.h"
#include "platform/physics/PhysicsBody.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace bramble {

namespace {

// The bind pose of a 1.8 m figure standing at the origin facing +Z, arms hanging. Limb axes stay
// those of the puppet; limits are degrees about the limb's X (bend), Y (twist) and Z (sideways).
struct LimbDef {
    LimbId id;
    const char* name;
    int parent;
    glm::vec3 start, end; // the joint end first
    float radius;
    // A relative weight, not a fraction: build() divides by the sum of the column.
    float massShare;
    glm::vec3 low, high;
};

// Rows must follow the order of LimbId, and a parent must stand before its children, because
// build(), chainFrom() and applyPose() each work in a single forward pass.
const LimbDef kLimbDefs[] = {
    {LimbId::Pelvis, "Pelvis", -1, {0, 0.88f, 0}, {0, 1.02f, 0}, 0.07f, 0.15f, {}, {}},
    {LimbId::Spine, "Spine", 0, {0, 1.05f, 0}, {0, 1.38f, 0}, 0.07f, 0.25f, {-20, -20, -15}, {30, 20, 15}},
    {LimbId::Head, "Head", 1, {0, 1.52f, 0}, {0, 1.66f, 0}, 0.07f, 0.08f, {-30, -40, -20}, {30, 40, 20}},
    {LimbId::UpperArmLeft,
     "UpperArm.L",
     1,
     {-0.2f, 1.36f, 0},
     {-0.2f, 1.08f, 0},
     0.045f,
     0.035f,
     {-150, -45, -80},
     {60, 45, 10}},
    {LimbId::LowerArmLeft,
     "LowerArm.L",
     3,
     {-0.2f, 1.06f, 0},
     {-0.2f, 0.80f, 0},
     0.04f,
     0.025f,
     {-140, -5, -5},
     {0, 5, 5}},
    {LimbId::UpperArmRight,
     "UpperArm.R",
     1,
     {0.2f, 1.36f, 0},
     {0.2f, 1.08f, 0},
     0.045f,
     0.035f,
     {-150, -45, -10},
     {60, 45, 80}},
    {LimbId::LowerArmRight,
     "LowerArm.R",
     5,
     {0.2f, 1.06f, 0},
     {0.2f, 0.80f, 0},
     0.04f,
     0.025f,
     {-140, -5, -5},
     {0, 5, 5}},
    {LimbId::UpperLegLeft,
     "UpperLeg.L",
     0,
     {-0.09f, 0.84f, 0},
     {-0.09f, 0.48f, 0},
     0.06f,
     0.10f,
     {-90, -20, -40},
     {30, 20, 10}},
    {LimbId::LowerLegLeft,
     "LowerLeg.L",
     7,
     {-0.09f, 0.46f, 0},
     {-0.09f, 0.07f, 0},
     0.05f,
     0.06f,
     {0, -5, -5},
     {140, 5, 5}},
    {LimbId::UpperLegRight,
     "UpperLeg.R",
     0,
     {0.09f, 0.84f, 0},
     {0.09f, 0.48f, 0},
     0.06f,
     0.10f,
     {-90, -20, -10},
     {30, 20, 40}},
    {LimbId::LowerLegRight,
     "LowerLeg.R",
     9,
     {0.09f, 0.46f, 0},
     {0.09f, 0.07f, 0},
     0.05f,
     0.06f,
     {0, -5, -5},
     {140, 5, 5}},
};
constexpr int kLimbs = int(LimbId::Count);
// Checks only the number of rows, not their order.
static_assert(std::size(kLimbDefs) == size_t(kLimbs));

// Depth first, and the object itself isn't tested; with duplicate names the first one met wins.
SceneObject* findDescendant(SceneObject& o, std::string_view name) {
    for (auto* c : o.children()) {
        if (c->name == name) return c;
        if (auto* d = findDescendant(*c, name)) return d;
    }
    return nullptr;
}

template <class T> T* getOrAdd(SceneObject& o) {
    if (auto* c = o.getComponent<T>()) return c;
    return o.addComponent<T>();
}

glm::quat aboutX(float a) {
    return glm::angleAxis(a, glm::vec3(1, 0, 0));
}
glm::quat aboutY(float a) {
    return glm::angleAxis(a, glm::vec3(0, 1, 0));
}
// Moves v towards the target by at most rate and stops there without overshooting.
float approach(float v, float target, float rate) {
    return v < target ? std::min(target, v + rate) : std::max(target, v - rate);
}

} // namespace

// Indexes the table unchecked, so Count must not be passed.
const char* RagdollPuppet::limbName(LimbId id) {
    return kLimbDefs[size_t(id)].name;
}

void RagdollPuppet::declareSettings(Settings<RagdollPuppet>& s) {
    s.add("height", &RagdollPuppet::height, SettingRange::above(0))
        .add("totalMass", &RagdollPuppet::totalMass, SettingRange::above(0))
        .add("blendBackSeconds", &RagdollPuppet::blendBackSeconds)
        .add("looseSecondsPerUnpin", &RagdollPuppet::looseSecondsPerUnpin)
        .add("walkStrideLength", &RagdollPuppet::walkStrideLength, SettingRange::above(0))
        .add("limbLayer", &RagdollPuppet::limbLayer);
}

// Null for an id out of range, before build() has run, or once the limb's object is gone.
SceneObject* RagdollPuppet::limb(LimbId id) const {
    size_t i = size_t(id);
    return i < limbs_.size() ? limbs_[i].object.get() : nullptr;
}

PhysicsBody* RagdollPuppet::limbBody(LimbId id) const {
    size_t i = size_t(id);
    return i < limbs_.size() ? limbs_[i].body.get() : nullptr;
}

bool RagdollPuppet::limbLoose(int i) const {
    return i >= 0 && size_t(i) < state_.size() && state_[size_t(i)].hold == Hold::Loose;
}

void RagdollPuppet::onCreate() {
    build();
}

void RagdollPuppet::build() {
    limbs_.clear();
    state_.assign(size_t(kLimbs), {});
    // The table describes a 1.8 m figure, so a height of 0.9 halves lengths and radii.
    float k = height / 1.8f;
    float shares = 0;
    for (auto& s : kLimbDefs)
        shares += s.massShare;
    SceneObject& root = object();
    // Anything outside 0 to 31 falls back to the puppet's own layer.
    int layer = limbLayer >= 0 && limbLayer < 32 ? limbLayer : root.layer();
    for (int i = 0; i < kLimbs; ++i) {
        const LimbDef& s = kLimbDefs[i];
        SceneObject* o = findDescendant(root, s.name);
        if (!o) o = world().createObject(s.name, &root);
        o->setLayer(layer);
        glm::vec3 mid = (s.start + s.end) * 0.5f * k;
        // Placed in world space, so a limb found deeper in the hierarchy still lands in the bind
        // pose, whatever pose it had.
        o->setPosition(root.transformPoint(mid));
        o->setRotation(root.rotation());

        Limb limb{s.id, s.name, s.parent, o->handle(), {}, {}, {}, {}};
        PhysicsBody* body = o->getComponent<PhysicsBody>();
        if (!body) {
            // Kinematic from the start, so that it never falls for a step before the pose holds it.
            auto b = std::make_unique<PhysicsBody>();
            b->isKinematic = true;
            body = static_cast<PhysicsBody*>(o->addComponent(std::move(b)));
        }
        // The shares add up to 0.92, so dividing by the sum is what makes the limbs weigh
        // totalMass: at 60 kg the pelvis gets 60 * 0.15 / 0.92, about 9.8 kg.
        body->mass = totalMass * s.massShare / shares;
        body->angularDrag = 1.5f;
        body->drag = 0.1f;
        // Also covers a body that was already on the object and may have been dynamic.
        body->setKinematic(true);
        limb.body = body->handle<PhysicsBody>();

        auto* col = getOrAdd<CapsuleCollider>(*o);
        col->radius = s.radius * k;
        // The round ends are centred on start and end, so a radius is added at both: the pelvis is
        // 0.14 + 2 * 0.07 = 0.28 m at full size.
        col->height = (glm::distance(s.start, s.end) + 2 * s.radius) * k;
        col->direction = Axis::Y;
        col->center = glm::vec3(0);
        limb.collider = col->handle<CapsuleCollider>();

        if (s.parent >= 0) {
            auto* j = getOrAdd<ConfigurableJoint>(*o);
            // The limb's object sits at its middle, so this is the joint end in the limb's own
            // frame: for the upper leg 0.84 - 0.66 = 0.18 m up.
            j->anchor = s.start * k - mid;
            j->autoConfigureConnectedAnchor = true;
            j->lowAngularLimit = s.low;
            j->highAngularLimit = s.high;
            j->setConnectedBody(limbs_[size_t(s.parent)].body);
            limb.joint = j->handle<ConfigurableJoint>();
        }
        auto* r = getOrAdd<MuscleHitReceiver>(*o);
        r->puppet_ = handle<RagdollPuppet>();
        r->limb_ = i;
        limb.receiver = r->handle<MuscleHitReceiver>();
        limbs_.push_back(std::move(limb));
    }
}

// Returns the limb itself and its descendants: the left upper arm (3) gives {3, 4}, the spine (1)
// gives {1, 2, 3, 4, 5, 6}.
std::vector<int> RagdollPuppet::chainFrom(int limb) const {
    std::vector<int> chain{limb};
    // The table lists parents before children, so one pass finds every descendant.
    for (int i = limb + 1; i < kLimbs; ++i)
        if (std::find(chain.begin(), chain.end(), kLimbDefs[i].parent) != chain.end()) chain.push_back(i);
    return chain;
}

// Repeated calls do nothing. Clearing alive_ stops the posing and makes routines still waiting in
// looseFor() quit, so they can't turn a limb kinematic again.
void RagdollPuppet::kill() {
    if (!alive_) return;
    alive_ = false;
    for (size_t i = 0; i < limbs_.size(); ++i) {
        state_[i].hold = Hold::Loose;
        if (PhysicsBody* b = limbs_[i].body.get()) {
            b->angularDrag = 3; // limp limbs settle instead of swinging on
            b->drag = 0.2f;
            b->setKinematic(false); // keeps the velocity the pose gave it
            b->wakeUp();
        }
    }
}

void RagdollPuppet::hit(int limbIndex, const MuscleHit& h) {
    if (limbIndex < 0 || size_t(limbIndex) >= limbs_.size()) return;
    PhysicsBody* struck = limbs_[size_t(limbIndex)].body.get();
    if (!struck) return;
    if (alive_) {
        // A negative unpin counts as zero. With the default setting an unpin of 0.5 loosens the
        // limb for half a second.
        float seconds = std::max(0.0f, h.unpin) * looseSecondsPerUnpin;
        if (seconds <= 0) return; // a pinned limb doesn't move
        double until = world().time().time() + seconds;
        auto chain = chainFrom(limbIndex);
        for (int i : chain) {
            auto& st = state_[size_t(i)];
            st.hold = Hold::Loose;
            // A short hit must not cut short the time left from a longer one.
            st.looseUntil = std::max(st.looseUntil, until);
            // Must come before the impulse below, which a kinematic body would ignore.
            if (PhysicsBody* b = limbs_[size_t(i)].body.get()) b->setKinematic(false);
        }
        startRoutine(looseFor(std::move(chain), seconds));
    }
    // A dead puppet comes straight here: its limbs are already dynamic, so the hit just pushes
    // them.
    struck->addForceAtPosition(h.force, h.point, ForceMode::Impulse);
}

// Takes the chain by value, because the coroutine lives on after hit() has returned.
Routine RagdollPuppet::looseFor(std::vector<int> chain, float seconds) {
    co_await waitSeconds(seconds);
    if (!alive_) co_return;
    // Say a limb is hit at 10 s and at 10.5 s, for one second each. The first routine wakes at 11,
    // finds looseUntil at 11.5 and skips the limb; the second brings it back. The small tolerance
    // keeps rounding from making the last routine skip too, which would leave the limb loose.
    double now = world().time().time();
    SceneObject& root = object();
    glm::quat toRoot = glm::inverse(root.rotation());
    for (int i : chain) {
        auto& st = state_[size_t(i)];
        // A later hit keeps a limb loose longer; its own routine brings it back.
        if (st.hold != Hold::Loose || st.looseUntil > now + 1e-6) continue;
        SceneObject* o = limbs_[size_t(i)].object.get();
        PhysicsBody* b = limbs_[size_t(i)].body.get();
        if (!o || !b) continue;
        // Stored relative to the puppet, so that the blend follows it if it moves or turns
        // meanwhile.
        st.fromPos = root.inverseTransformPoint(o->position());
        st.fromRot = toRoot * o->rotation();
        b->setKinematic(true);
        st.hold = Hold::Blending;
        st.blendStart = now;
    }
}

void RagdollPuppet::onFixedStep() {
    if (alive_) applyPose(world().time().fixedDeltaTime());
}

void RagdollPuppet::applyPose(float step) {
    SceneObject& root = object();
    clock_ += step;
    glm::vec3 p = root.position();
    float speed =
        havePos_ && step > 0 ? glm::length(glm::vec2(p.x - lastRootPos_.x, p.z - lastRootPos_.z)) / step : 0;
    lastRootPos_ = p;
    havePos_ = true;
    walkBlend_ = approach(walkBlend_, speed > 0.15f ? 1.0f : 0.0f, 4 * step);
    windUp_ = approach(windUp_, attacking_ ? 1.0f : 0.0f, 3 * step);
    if (walkStrideLength > 0) phase_ = std::fmod(phase_ + speed * step / walkStrideLength, 1.0f);
    pose_ = windUp_ > 0.5f      ? PuppetPose::AttackWindUp
            : walkBlend_ > 0.5f ? PuppetPose::Walk
                                : PuppetPose::Idle;

    // Joint angles: idle breathing, the walk cycle on top, the wind-up blended over the arms.
    const float tau = glm::two_pi<float>();
    float w = walkBlend_, a = windUp_;
    float s = std::sin(tau * phase_), c = std::cos(tau * phase_);
    float breath = 0.03f * std::sin(float(clock_) * 1.7f);
    std::array<glm::quat, kLimbs> q;
    q.fill(glm::quat(1, 0, 0, 0));
    q[size_t(LimbId::Pelvis)] = aboutY(0.08f * s * w);
    q[size_t(LimbId::Spine)] = aboutX(breath + 0.08f * w - 0.25f * a);
    q[size_t(LimbId::Head)] = aboutX(-0.5f * (breath + 0.08f * w) + 0.15f * a);
    float swing = 0.35f * s * w;
    float shoulderL = glm::mix(swing, -2.3f, a), shoulderR = glm::mix(-swing, -2.3f, a);
    float elbow = glm::mix(-0.2f - 0.2f * w, -0.6f, a);
    q[size_t(LimbId::UpperArmLeft)] = aboutX(shoulderL) * glm::angleAxis(-0.06f, glm::vec3(0, 0, 1));
    q[size_t(LimbId::UpperArmRight)] = aboutX(shoulderR) * glm::angleAxis(0.06f, glm::vec3(0, 0, 1));
    q[size_t(LimbId::LowerArmLeft)] = aboutX(elbow);
    q[size_t(LimbId::LowerArmRight)] = aboutX(elbow);
    q[size_t(LimbId::UpperLegLeft)] = aboutX(-0.45f * s * w);
    q[size_t(LimbId::UpperLegRight)] = aboutX(0.45f * s * w);
    q[size_t(LimbId::LowerLegLeft)] = aboutX(0.7f * w * std::max(0.0f, c));
    q[size_t(LimbId::LowerLegRight)] = aboutX(0.7f * w * std::max(0.0f, -c));

    // Forward kinematics in the puppet's space: each limb turns about its joint end.
    float k = height / 1.8f;
    std::array<glm::quat, kLimbs> rot;
    std::array<glm::vec3, kLimbs> start;
    glm::quat toWorld = root.rotation();
    for (int i = 0; i < kLimbs; ++i) {
        const LimbDef& def = kLimbDefs[i];
        int par = def.parent;
        if (par < 0) {
            rot[size_t(i)] = q[size_t(i)];
            start[size_t(i)] = def.start * k + glm::vec3(0, 0.025f * w * std::abs(c), 0);
        } else {
            rot[size_t(i)] = rot[size_t(par)] * q[size_t(i)];
            start[size_t(i)] =
                start[size_t(par)] + rot[size_t(par)] * ((def.start - kLimbDefs[par].start) * k);
        }
        auto& st = state_[size_t(i)];
        SceneObject* o = limbs_[size_t(i)].object.get();
        if (!o || st.hold == Hold::Loose) continue;
        glm::vec3 pos = start[size_t(i)] + rot[size_t(i)] * ((def.end - def.start) * 0.5f * k);
        glm::quat r = rot[size_t(i)];
        if (st.hold == Hold::Blending) {
            float u =
                blendBackSeconds > 0 ? float((world().time().time() - st.blendStart) / blendBackSeconds) : 1;
            if (u >= 1) st.hold = Hold::Pinned;
            u = glm::smoothstep(0.0f, 1.0f, std::min(u, 1.0f));
            pos = glm::mix(st.fromPos, pos, u);
            r = glm::slerp(st.fromRot, r, u);
        }
        o->setPositionAndRotation(root.transformPoint(pos), toWorld * r);
    }
}

} // namespace bramble
