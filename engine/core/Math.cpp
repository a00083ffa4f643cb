/*
 * Builds and takes apart rotations, and compares floats, vectors and rotations with tolerances.
 * Directions pass through Normalized first, which turns a near-zero vector into exact zero, so the
 * rotation builders can test for it and fall back to identity instead of dividing by nothing.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Vector3 Normalized(Vector3 v) {
    float len = glm::length(v);
    return len > 1e-12f ? v / len : vec3::zero;
}

Quaternion AngleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = Normalized(axis);
    if (n == vec3::zero) return IdentityRotation();
    float half = angleDeg * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return Quaternion(std::cos(half), n.x * s, n.y * s, n.z * s);
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = Normalized(forward);
    if (f == vec3::zero) return IdentityRotation();
    Vector3 r = glm::cross(up, f);
    // Also taken when up is zero. The 0.9 test picks a helper axis well away from f, so the cross
    // product cannot vanish: forward straight up ends with -x as its right axis.
    if (glm::dot(r, r) < 1e-12f) {
        // up parallel to forward: any perpendicular right axis will do
        r = glm::cross(std::fabs(f.x) < 0.9f ? vec3::right : vec3::up, f);
        r = glm::cross(r, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where x, y, z go
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (a == vec3::zero || b == vec3::zero) return IdentityRotation();
    float d = glm::dot(a, b);
    if (d >= 1.0f - 1e-7f) return IdentityRotation();
    // For opposite directions both 1 + d and the cross product vanish, leaving nothing to
    // normalise, so any perpendicular axis serves for the half turn. If a lies along x, the first
    // cross is near zero and up is used instead.
    if (d <= -1.0f + 1e-7f) {
        Vector3 axis = glm::cross(vec3::right, a);
        if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(vec3::up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = glm::cross(a, b);
    // Normalising (1 + d, a x b) halves the angle without trigonometry: at 90 degrees d is 0,
    // giving w = 0.707, the cosine of 45.
    Quaternion q(1.0f + d, c.x, c.y, c.z);
    return glm::normalize(q);
}

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // z first, then x, then y: q = qy * qx * qz
    return AngleAxis(yDeg, vec3::up) * AngleAxis(xDeg, vec3::right) * AngleAxis(zDeg, vec3::forward);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // Rounding noise just below a full turn reads as 0, while -90 becomes 270.
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

Vector3 ToEulerAngles(Quaternion q) {
    // Decompose R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]
    float sx = -m[2][1];  // row 1, col 2 = -sin x
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // r02, r22
        z = std::atan2(m[0][1], m[1][1]);  // r10, r11
    } else {
        // gimbal lock: fold z into y
        z = 0;
        // Only y - z (or y + z at x = -90) can be recovered here: Euler(90, 30, 10) comes back as
        // about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

float Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q, the same rotation, measure 0 apart.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = d > 1.0f ? 1.0f : d;
    return 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(Vector3 from, Vector3 to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (a == vec3::zero || b == vec3::zero) return 0.0f;
    return std::acos(Clamp(glm::dot(a, b), -1.0f, 1.0f)) * kRad2Deg;
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) { return glm::slerp(a, b, Clamp01(t)); }

bool Approximately(float a, float b, float tolerance) {
    // Absolute below 1, relative above: at 1000 the default tolerance allows a difference of 0.01.
    float scale = std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= tolerance * scale;
}

bool Approximately(Vector3 a, Vector3 b, float tolerance) {
    return Approximately(a.x, b.x, tolerance) && Approximately(a.y, b.y, tolerance) &&
           Approximately(a.z, b.z, tolerance);
}

bool Approximately(Quaternion a, Quaternion b, float tolerance) {
    return std::fabs(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) <= tolerance;
}

}  // namespace engine
