#include "platform/math.h"

namespace eng {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
}

Quat Quat::fromEuler(float xDeg, float yDeg, float zDeg) {
    // Rotation applied about z, then x, then y.
    const double hx = xDeg * kDegToRad * 0.5, hy = yDeg * kDegToRad * 0.5, hz = zDeg * kDegToRad * 0.5;
    const double cx = std::cos(hx), sx = std::sin(hx);
    const double cy = std::cos(hy), sy = std::sin(hy);
    const double cz = std::cos(hz), sz = std::sin(hz);
    // q = qy * qx * qz
    const double w = cy * cx * cz + sy * sx * sz;
    const double x = cy * sx * cz + sy * cx * sz;
    const double y = sy * cx * cz - cy * sx * sz;
    const double z = cy * cx * sz - sy * sx * cz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(Vec3 v) const {
    if (x == 0.0f && y == 0.0f && z == 0.0f) return v;  // identity: exact
    // v' = v + 2w(q x v) + 2 q x (q x v)
    const Vec3 q{x, y, z};
    const Vec3 t = Vec3::cross(q, v) * 2.0f;
    return v + t * w + Vec3::cross(q, t);
}

float Quat::eulerZ() const {
    const double angle = 2.0 * std::atan2(static_cast<double>(z), static_cast<double>(w)) / kDegToRad;
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    float f = static_cast<float>(a);
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace eng
