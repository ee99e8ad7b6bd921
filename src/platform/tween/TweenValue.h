/*
 * Converts each animatable type to and from a vec4, so that one interpolation path can serve them
 * all. A specialisation pairs a kind tag with pack and unpack: TweenSystem packs the end value and
 * the getter's result, then unpacks the current vec4 for the setter. Unused components are packed
 * as zero and ignored on the way back.
 */
#pragma once
#include "platform/core/Values.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>

namespace bramble {

// How a tween interpolates its value: every type is packed into a vec4.
enum class TweenValueKind : uint8_t { Float, Int, Vec2, Vec3, Vec4, Quat };

// Left undefined, so that asking for kind of another type makes Tweenable false instead of
// breaking the build inside the check.
template <class T> struct TweenValue; // specialised for the types a tween can animate

template <> struct TweenValue<float> {
    static constexpr TweenValueKind kind = TweenValueKind::Float;
    static glm::vec4 pack(float v) { return {v, 0, 0, 0}; }
    static float unpack(const glm::vec4& v) { return v.x; }
};
// Interpolated as a float, rounded to the nearest integer.
template <> struct TweenValue<int> {
    static constexpr TweenValueKind kind = TweenValueKind::Int;
    static glm::vec4 pack(int v) { return {float(v), 0, 0, 0}; }
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    static int unpack(const glm::vec4& v) { return int(std::lround(v.x)); }
};
template <> struct TweenValue<glm::vec2> {
    static constexpr TweenValueKind kind = TweenValueKind::Vec2;
    static glm::vec4 pack(const glm::vec2& v) { return {v, 0, 0}; }
    static glm::vec2 unpack(const glm::vec4& v) { return {v.x, v.y}; }
};
template <> struct TweenValue<glm::vec3> {
    static constexpr TweenValueKind kind = TweenValueKind::Vec3;
    static glm::vec4 pack(const glm::vec3& v) { return {v, 0}; }
    static glm::vec3 unpack(const glm::vec4& v) { return {v.x, v.y, v.z}; }
};
template <> struct TweenValue<glm::vec4> {
    static constexpr TweenValueKind kind = TweenValueKind::Vec4;
    static glm::vec4 pack(const glm::vec4& v) { return v; }
    static glm::vec4 unpack(const glm::vec4& v) { return v; }
};
template <> struct TweenValue<Color> {
    // Shares its kind with a plain vec4, so the kind alone can't tell the two apart.
    static constexpr TweenValueKind kind = TweenValueKind::Vec4;
    static glm::vec4 pack(const Color& c) { return c.vec(); }
    static Color unpack(const glm::vec4& v) { return Color(v); }
};
// Spherical interpolation along the shorter arc.
template <> struct TweenValue<glm::quat> {
    static constexpr TweenValueKind kind = TweenValueKind::Quat;
    static glm::vec4 pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
    // The glm constructor takes w first, while pack stores it last.
    static glm::quat unpack(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
};

template <class T>
concept Tweenable = requires {
    TweenValue<T>::kind;
};

} // namespace bramble
