#pragma once
#include "platform/physics/MuscleHit.h"

namespace bramble {

// The world objects give a muscle hit as a designer's unpin strength and a force held for one
// physics step; the engine's hit takes seconds loose and an impulse. 500 leaves a limb loose for
// half a second, as a seed's hit does.
inline MuscleHit muscleBlow(float unpin, const glm::vec3& force, const glm::vec3& point, float step) {
    constexpr float kUnpinPerLooseSecond = 1000;
    return MuscleHit{unpin / kUnpinPerLooseSecond, force * step, point};
}

} // namespace bramble
