#pragma once
// A branch as the vine growth lays it, for pictures: points every 0.05 along a wavy climb, a leaf on
// some. Returns the points' places, so that side branches can start on them.
#include "game/VineScriptableObj.h"
#include "platform/core/Scene.h"

#include <cmath>
#include <vector>

namespace bramble::tools {

inline std::vector<glm::vec3> growBranch(Scene& s, SceneObject* parent, const VineScriptableObj& style,
                                         glm::vec3 from, glm::vec3 heading, float bend, int points) {
    std::vector<glm::vec3> placed;
    glm::vec3 p = from;
    for (int i = 0; i < points; ++i) {
        float turn = bend * std::sin(float(i) * 0.22f);
        glm::vec3 dir = glm::normalize(heading + glm::vec3(turn, 0, 0));
        glm::vec3 next = p + dir * 0.05f;
        if (style.vineGO) {
            SceneObject* point = style.vineGO->build(s, parent);
            point->setLocalPosition(p);
            point->lookAt(next, {0, 0, -1});
        }
        if (!style.leavesGO.empty() && i % 4 == 2) {
            const TemplateRef& leaf = style.leavesGO[size_t(i / 4) % style.leavesGO.size()];
            if (leaf) {
                SceneObject* l = leaf->build(s, parent);
                glm::vec3 side =
                    glm::normalize(glm::cross(dir, glm::vec3(0, 0, 1))) * ((i / 4) % 2 ? 1.0f : -1.0f);
                l->setLocalPosition(p);
                l->lookAt(p + side + dir * 0.4f, {0, 0, -1});
            }
        }
        placed.push_back(p);
        p = next;
    }
    return placed;
}

} // namespace bramble::tools
