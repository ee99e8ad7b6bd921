#include "platform/render/Camera.h"

#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/render/RenderWorld.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace bramble {

Camera* Camera::main(World& world) {
    auto* rw = world.system<RenderWorld>();
    return rw ? rw->mainCamera() : nullptr;
}

void Camera::onEnable() {
    if (auto* rw = world().system<RenderWorld>()) rw->add(this);
}

void Camera::onDisable() {
    if (auto* rw = world().system<RenderWorld>()) rw->remove(this);
}

glm::vec2 Camera::screenSize() const {
    auto* input = world().system<Input>();
    glm::vec2 s = input ? input->screenSize() : glm::vec2(540, 960);
    // At least one pixel each way, so aspect() and screenPointToRay() never divide by zero.
    return glm::max(s, glm::vec2(1));
}

float Camera::aspect() const {
    glm::vec2 s = screenSize();
    return s.x / s.y;
}

glm::mat4 Camera::viewMatrix() const {
    glm::mat4 placement =
        glm::translate(glm::mat4(1), object().position()) * glm::mat4_cast(object().rotation());
    return glm::inverse(placement);
}

float Camera::verticalFieldOfView(float a) const {
    float fov = glm::clamp(fieldOfView, 1.0f, 179.0f);
    if (!(a > 0) || !(a < narrowestAspect)) return fov;
    // The same half-width as at the narrowest aspect: tan(v/2) * a = tan(fov/2) * narrowest.
    float t = std::tan(glm::radians(fov) * 0.5f) * narrowestAspect / a;
    return glm::clamp(glm::degrees(2 * std::atan(t)), 1.0f, 179.0f);
}

glm::mat4 Camera::projectionMatrix(float a) const {
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(verticalFieldOfView(a)), a, n, f);
}

Ray Camera::screenPointToRay(glm::vec2 pixels) const {
    // Maps pixels to -1..1: on a 540 by 960 screen, (270, 480) gives (0, 0).
    glm::vec2 ndc = pixels / screenSize() * 2.0f - 1.0f;
    glm::mat4 inv = glm::inverse(viewProjection());
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1, 1);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1, 1);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
    return {a, glm::normalize(b - a)};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    glm::vec4 view = viewMatrix() * glm::vec4(world, 1);
    glm::vec4 clip = projectionMatrix(aspect()) * view;
    float w = std::fabs(clip.w) < 1e-9f ? 1e-9f : clip.w;
    glm::vec2 ndc = glm::vec2(clip) / w;
    return {(ndc * 0.5f + 0.5f) * screenSize(), view.z};
}

} // namespace bramble
