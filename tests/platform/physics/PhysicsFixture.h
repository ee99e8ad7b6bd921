/*
 * Gives physics tests a headless world and short ways to fill it. box and ball make an object with
 * a collider and no body; passing that object to body adds a dynamic or kinematic one.
 */
#pragma once
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace bramble::testing {

// Keeps every contact its object receives.
class ContactLog : public Component {
  public:
    // Grows for as long as the test runs, since nothing here empties it.
    std::vector<Contact> contacts;

  protected:
    void onContact(const Contact& c) override { contacts.push_back(c); }
};

// A headless world with physics and helpers to put shapes in it.
class PhysicsTest : public ::testing::Test {
  protected:
    HeadlessWorld hw;
    PhysicsSystem& physics() { return *PhysicsSystem::of(hw.world()); }

    SceneObject* box(const char* name, glm::vec3 pos, glm::vec3 size, int layer = 0,
                     SceneObject* parent = nullptr) {
        SceneObject* o = hw.object(name, parent);
        o->setLayer(layer);
        o->setPosition(pos);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }
    SceneObject* ball(const char* name, glm::vec3 pos, float radius, int layer = 0) {
        SceneObject* o = hw.object(name);
        o->setLayer(layer);
        o->setPosition(pos);
        o->addComponent<SphereCollider>()->radius = radius;
        return o;
    }
    PhysicsBody* body(SceneObject* o, float mass = 1, bool kinematic = false) {
        // Mass and the kinematic flag are set before the component is handed over, so they are in
        // place by the time addComponent attaches it.
        auto b = std::make_unique<PhysicsBody>();
        b->mass = mass;
        b->isKinematic = kinematic;
        return static_cast<PhysicsBody*>(o->addComponent(std::move(b)));
    }
};

} // namespace bramble::testing
