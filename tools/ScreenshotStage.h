/*
 * Fills the Scene it is handed with a fixed set: a camera, a sun, an environment and coloured
 * meshes. buildStage places everything, walker splits one figure into five shapes, and shape makes
 * an object whose material comes from lit. Nothing is returned or kept, so a caller that needs the
 * camera afterwards has to find it in the scene. Calling buildStage twice on one scene adds a
 * second set on top of the first.
 */
#pragma once
// A small stage for the interface's pictures: sand floor, walls with trims, crates, a pillar and
// three walkers, seen from the player's place.
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Animator.h"

#include <memory>

namespace bramble::tools {

inline MaterialRef lit(Color c) {
    auto m = std::make_shared<Material>("Lit");
    m->setColor(c);
    return m;
}

// euler is in degrees and converted here, because GLM builds the quaternion from radians. The mesh
// name doubles as the object's name, so names repeat: the walls and crates are all "Box".
inline void shape(Scene& s, const char* mesh, glm::vec3 pos, glm::vec3 scale, Color c,
                  glm::vec3 euler = glm::vec3(0)) {
    SceneObject* o = s.createObject(mesh);
    o->setLocalPosition(pos);
    o->setLocalScale(scale);
    o->setLocalRotation(glm::quat(glm::radians(euler)));
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh(mesh);
    r->setSharedMaterial(lit(c));
}

// A walker standing in the stage: body, head, hat and boots.
inline void walker(Scene& s, glm::vec3 at) {
    // Offsets count from the ground between the boots: a boot 0.16 high is centred at 0.08. The
    // parts share no parent, so moving a walker later means moving five objects.
    Color body{0.48f, 0.56f, 0.7f}, hat{0.92f, 0.36f, 0.3f}, boots{0.3f, 0.24f, 0.22f};
    shape(s, "Capsule", at + glm::vec3(0, 1.0f, 0), {0.5f, 0.55f, 0.4f}, body);
    shape(s, "Sphere", at + glm::vec3(0, 1.62f, 0), glm::vec3(0.34f), body);
    shape(s, "Cone", at + glm::vec3(0, 1.82f, 0), {0.34f, 0.3f, 0.34f}, hat);
    shape(s, "Box", at + glm::vec3(-0.13f, 0.08f, 0.05f), {0.16f, 0.16f, 0.26f}, boots);
    shape(s, "Box", at + glm::vec3(0.13f, 0.08f, 0.05f), {0.16f, 0.16f, 0.26f}, boots);
}

inline void buildStage(Scene& s) {
    SceneObject* cam = s.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->setLocalPosition({0, 1.6f, 0});
    // The target is 0.5 higher over a distance of 10, so the view tilts up by about 3 degrees.
    cam->lookAt({0, 2.1f, 10});
    cam->addComponent<Camera>();
    cam->addComponent<Animator>();
    SceneObject* sun = s.createObject("Sun");
    sun->setLocalRotation(glm::quat(glm::radians(glm::vec3(50, 35, 0))));
    sun->addComponent<DirectionalLight>();
    s.createObject("Environment")->addComponent<Environment>();

    // A box on the floor has its y at half its height, such as 1.5 for a wall 3 high; change both
    // together.
    shape(s, "Plane", {0, 0, 10}, {2, 1, 2.5f}, {0.9f, 0.78f, 0.58f});                // sand floor
    shape(s, "Box", {0, 2, 19}, {14, 4, 0.6f}, {0.72f, 0.75f, 0.8f});                 // stone wall
    shape(s, "Box", {0, 4.05f, 18.9f}, {14.1f, 0.2f, 0.75f}, {0.5f, 0.52f, 0.58f});   // its trim
    shape(s, "Box", {-4.2f, 1.5f, 11}, {0.6f, 3, 16}, {0.87f, 0.58f, 0.48f});         // terracotta wall
    shape(s, "Box", {-4.2f, 3.05f, 11}, {0.75f, 0.15f, 16.1f}, {0.6f, 0.38f, 0.32f}); // its trim
    shape(s, "Box", {4.2f, 1.5f, 11}, {0.6f, 3, 16}, {0.55f, 0.84f, 0.7f});           // mint wall
    shape(s, "Box", {4.2f, 3.05f, 11}, {0.75f, 0.15f, 16.1f}, {0.36f, 0.6f, 0.5f});   // its trim
    shape(s, "Box", {2.2f, 0.5f, 9}, {1, 1, 1}, {0.8f, 0.62f, 0.42f}, {0, 20, 0});    // crate
    shape(s, "Box", {-2.4f, 0.4f, 12}, {0.8f, 0.8f, 0.8f}, {0.8f, 0.62f, 0.42f}, {0, -15, 0});
    shape(s, "Cylinder", {-1.6f, 1.25f, 16}, {0.7f, 1.25f, 0.7f}, {0.95f, 0.9f, 0.82f}); // pillar
    walker(s, {0.6f, 0, 11});
    walker(s, {-1.0f, 0, 13.5f});
    walker(s, {2.4f, 0, 14.5f});
}

} // namespace bramble::tools
