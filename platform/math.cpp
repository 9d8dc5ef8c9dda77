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

Quat Quat::fromEulerZ(float zDeg) {
    // fromEuler with x and y at 0: their cosines are exactly 1 and their
    // sines exactly 0, and every product and sum is kept as it is there (a
    // product with 0 keeps its sign of zero), so the bits are the same.
    const double hz = zDeg * kDegToRad * 0.5;
    const double cz = std::cos(hz), sz = std::sin(hz);
    const double one = 1.0, zero = 0.0;
    const double w = one * one * cz + zero * zero * sz;
    const double x = one * zero * cz + zero * one * sz;
    const double y = zero * one * cz - one * zero * sz;
    const double z = one * one * sz - zero * zero * cz;
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

float Quat::eulerZ() const {
    const double angle = 2.0 * std::atan2(static_cast<double>(z), static_cast<double>(w)) / kDegToRad;
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360.0;
    float f = static_cast<float>(a);
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace eng
