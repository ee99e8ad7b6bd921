#pragma once
// What the renderer's files share of a frame: its uniforms, and the vertex of lines and particles.
#include "platform/render/Renderer.h"

#include <glm/glm.hpp>

namespace bramble {

struct ColorVertex {
    glm::vec3 position;
    glm::vec4 color;
};

struct Renderer::Frame {
    glm::ivec2 size;
    glm::mat4 view, proj, viewProj;
    glm::vec3 cameraPos;
    glm::vec3 lightDir{0.35f, -0.8f, 0.45f};
    glm::vec3 lightColor{0.8f, 0.75f, 0.65f};
    float shadowStrength = 0.55f;
    bool shadows = true;
    float shadowDistance = 30;
    glm::mat4 lightViewProj{1};
    float shadowTexel = 0; // world units per shadow texel
    glm::vec3 skyTop, skyHorizon, ambientSky, ambientGround;
    glm::vec3 fog; // start, end, density
};

} // namespace bramble
