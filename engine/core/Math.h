// Vector and rotation helpers over GLM for a left-handed world:
// +x right, +y up, +z forward; a positive angle about an axis turns clockwise
// when seen looking along that axis. Angles are in degrees at this surface.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

/// rgba, each 0..1
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
}  // namespace vec3

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2 * kPi;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-5f;

inline Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

/// Rotation of `angleDeg` degrees about `axis` (normalised here).
Quaternion AngleAxis(float angleDeg, Vector3 axis);
/// Rotation that maps +z onto `forward` with +y as close to `up` as possible.
/// Right axis is cross(up, forward). A zero forward gives identity.
Quaternion LookRotation(Vector3 forward, Vector3 up = vec3::up);
/// Shortest rotation taking direction `from` onto `to`.
Quaternion FromToRotation(Vector3 from, Vector3 to);
/// Euler angles in degrees, applied z first, then x, then y.
Quaternion Euler(float xDeg, float yDeg, float zDeg);
inline Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
/// Inverse of Euler: angles in [0, 360).
Vector3 ToEulerAngles(Quaternion q);
/// Angle in degrees between two rotations.
float Angle(Quaternion a, Quaternion b);
/// Unsigned angle in degrees between two directions.
float Angle(Vector3 from, Vector3 to);

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
Quaternion Slerp(Quaternion a, Quaternion b, float t);

/// Equal within a relative tolerance that suits single-precision game values.
bool Approximately(float a, float b, float tolerance = 1e-5f);
bool Approximately(Vector3 a, Vector3 b, float tolerance = 1e-4f);
/// Same rotation (q and -q count as equal).
bool Approximately(Quaternion a, Quaternion b, float tolerance = 1e-4f);

inline float Magnitude(Vector3 v) { return glm::length(v); }
inline float SqrMagnitude(Vector3 v) { return glm::dot(v, v); }
inline float Distance(Vector3 a, Vector3 b) { return glm::length(a - b); }
Vector3 Normalized(Vector3 v);  ///< zero stays zero
inline Vector3 Scale(Vector3 a, Vector3 b) { return a * b; }
inline Vector3 Cross(Vector3 a, Vector3 b) { return glm::cross(a, b); }
inline float Dot(Vector3 a, Vector3 b) { return glm::dot(a, b); }

}  // namespace engine
