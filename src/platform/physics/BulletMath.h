/*
 * Converts vectors, quaternions and poses by value between glm and Bullet types.
 */
#pragma once
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bramble {

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const glm::quat& q) {
    // btQuaternion takes x, y, z, w, but glm::quat's constructor takes w first, so the two
    // conversions list the parts in different orders.
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const glm::vec3& p, const glm::quat& q) {
    return btTransform(toBt(q), toBt(p));
}

} // namespace bramble
