/*
 * Places the enemy templates from the asset database in a world and checks that their parts are
 * wired up, that death recolours the body and that boots stay paired. The tests go through place,
 * which instantiates a template by name and runs one frame before handing back the controller, so
 * the fields it fills during setup can be read straight away.
 */
#include "support/LevelRig.h"

#include "enemies/EnemyController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/RagdollPuppet.h"
#include "platform/physics/WalkControl.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

using testing::LevelRig;

// The enemy templates as levels place them.
class EnemyTemplates : public ::testing::Test {
  protected:
    // A missing template is reported and gives null, because a fatal assertion can't be used in a
    // function that returns a value. Callers have to check the result before using it.
    EnemyController* place(const char* name, glm::vec3 at) {
        TemplateRef t = rig.world().service<AssetDatabase>()->templateByName(name);
        EXPECT_TRUE(t) << name;
        if (!t) return nullptr;
        SceneObject* o = rig.world().instantiate(t, at, glm::quat(1, 0, 0, 0));
        rig.frames(1);
        return o->getComponent<EnemyController>();
    }
    // Measured from the object's origin to the head limb's position, not to the top of the head,
    // so a 1.8 figure gives about 1.6.
    float height(EnemyController& e) {
        RagdollPuppet* p = e.puppet.get();
        return p->limb(LimbId::Head)->position().y - e.object().position().y;
    }
    LevelRig rig;
};

TEST_F(EnemyTemplates, EnemyAndBossAreCompleteRagdolls) {
    EnemyController* enemy = place("Enemy", {0, 0, 15});
    EnemyController* boss = place("Boss", {3, 0, 15});
    ASSERT_TRUE(enemy && boss);
    for (EnemyController* e : {enemy, boss}) {
        SCOPED_TRACE(e->object().name);
        ASSERT_TRUE(e->puppet && e->anim && e->controlAI && e->hat && e->hatCol && e->boots);
        ASSERT_TRUE(e->bodyRenderer && e->shoeRenderer && e->baseBodyMat && e->attackedBodyMat &&
                    e->deadBodyMat);
        EXPECT_FALSE(e->controlAI->enabled()) << "it stands until its stage starts";
        EXPECT_EQ(e->rigidbodies.size(), e->puppet->limbs().size());
        EXPECT_GE(e->colliders.size(), e->rigidbodies.size());
        EXPECT_NE(e->vineGrabRB.get(), nullptr);
        for (const Limb& l : e->puppet->limbs())
            EXPECT_TRUE(l.object->compareTag("Ragdoll")) << l.name;
        EXPECT_EQ(e->bodyRenderer->sharedMaterial()->name, e->baseBodyMat->name);
    }
    EXPECT_TRUE(boss->isBoss);
    EXPECT_GT(boss->health, enemy->health);
    // Comparing the two heights checks the boss's scale without fixing its absolute size.
    EXPECT_NEAR(height(*boss) / height(*enemy), 1.4f, 0.02f);
    EXPECT_NEAR(height(*enemy), 1.6f, 0.1f) << "a 1.8 figure's head";
    EXPECT_NE(boss->baseBodyMat->color(), enemy->baseBodyMat->color()) << "the boss in a stronger colour";
}

TEST_F(EnemyTemplates, DeathTurnsTheWholeBodyGrey) {
    EnemyController* e = place("Enemy", {0, 0, 15});
    ASSERT_TRUE(e);
    std::vector<MeshRenderer*> body;
    // The body parts are gathered before the kill, because the shared body material is what
    // identifies them and death replaces it.
    for (MeshRenderer* r : e->object().getComponentsInChildren<MeshRenderer>(true))
        if (r->sharedMaterial() == e->bodyRenderer->sharedMaterial()) body.push_back(r);
    EXPECT_GE(body.size(), 11u) << "every limb draws the body";
    e->Kill(false, false);
    for (MeshRenderer* r : body)
        EXPECT_EQ(r->sharedMaterial(), e->deadBodyMat);
    EXPECT_EQ(e->shoeRenderer->sharedMaterial(), e->deadShoeMat);
}

TEST_F(EnemyTemplates, BootsComeAndGoInPairs) {
    int seen = 0, pairs = 0;
    for (int i = 0; i < 16; ++i) {
        EnemyController* e = place("Enemy", {float(i) - 8, 0, 20});
        ASSERT_TRUE(e);
        int on = 0;
        // The boots are found by walking the whole hierarchy by name, since the controller's own
        // field holds just one of the pair. Hidden ones are counted too, which is why 16 enemies
        // give 32.
        std::vector<SceneObject*> stack{&e->object()};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (o->name == "Boots") {
                ++seen;
                on += o->activeSelf();
            }
            for (SceneObject* c : o->children())
                stack.push_back(c);
        }
        EXPECT_TRUE(on == 0 || on == 2);
        pairs += on == 2;
    }
    EXPECT_EQ(seen, 32);
    // Both outcomes must occur. At even odds, 16 enemies would all fall the same way about once in
    // 32768 runs.
    EXPECT_GT(pairs, 0);
    EXPECT_LT(pairs, 16);
}

} // namespace
} // namespace bramble
