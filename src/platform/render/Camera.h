#pragma once
#include "platform/core/Component.h"
#include "platform/core/Settings.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Ray.h"

namespace bramble {

// A perspective camera looking along its object's +Z. The main camera is the enabled one tagged
// "MainCamera", else the first enabled one. Screen points are window pixels, origin bottom-left;
// the screen is the world's Input screen size.
class Camera : public Component {
    BRAMBLE_COMPONENT(Camera)
  public:
    float fieldOfView = 60; // vertical, degrees, at `narrowestAspect` and wider
    float nearClipPlane = 0.1f;
    float farClipPlane = 200;
    // On a screen narrower than this (width / height) the camera keeps this shape's horizontal field
    // and sees more above and below instead of losing the sides; 0 always keeps the vertical field.
    float narrowestAspect = 9.0f / 16.0f;

    static void declareSettings(Settings<Camera>& s) {
        s.add("fieldOfView", &Camera::fieldOfView)
            .add("nearClipPlane", &Camera::nearClipPlane)
            .add("farClipPlane", &Camera::farClipPlane)
            .add("narrowestAspect", &Camera::narrowestAspect);
    }

    static Camera* main(World& world);

    glm::vec2 screenSize() const;
    float aspect() const;
    // The vertical field of view, degrees, that the picture has at this aspect.
    float verticalFieldOfView(float aspect) const;
    glm::mat4 viewMatrix() const;                   // world to camera, no scale
    glm::mat4 projectionMatrix(float aspect) const; // camera to clip, depth -1..1
    glm::mat4 viewProjection() const { return projectionMatrix(aspect()) * viewMatrix(); }

    // The ray from the near plane through a screen point.
    Ray screenPointToRay(glm::vec2 pixels) const;
    // Pixels, and the distance in front of the camera in z (negative: behind it).
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace bramble
