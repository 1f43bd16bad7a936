#include "platform/core/math.h"

namespace pourly {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  float m = axis.magnitude();
  if (m < 1e-8f) return {};
  float half = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(half) / m;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

static float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  // Values a hair below 360 from rounding read as 0, as a designer would expect.
  if (360.0f - r < 1e-4f) r = 0;
  return r;
}

Vec3 Quat::eulerAngles() const {
  // Inverse of Y * X * Z: pitch from the rotation matrix element m21 = 2(yz - wx) negated.
  float sinx = 2.0f * (w * x - y * z);
  sinx = std::fmax(-1.0f, std::fmin(1.0f, sinx));
  float ex = std::asin(sinx);
  float ey, ez;
  if (std::fabs(sinx) < 0.9999f) {
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  }
  return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat operator*(Quat a, Quat b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = 2.0f * Vec3::Cross(u, v);
  return v + q.w * t + Vec3::Cross(u, t);
}

float Quat::angleZ() const {
  Vec3 ax = (*this) * Vec3{1, 0, 0};
  return std::atan2(ax.y, ax.x);
}

Quat Quat::FromCosSinZ(float c, float s) {
  // Half-angle formulas; the larger of the two parts is taken from its square root, so the
  // other, found by division, stays exact near a half turn as well as near none.
  if (c >= 0) {
    const float w = std::sqrt((1 + c) * 0.5f);
    return {0, 0, s / (2 * w), w};
  }
  const float z = std::copysign(std::sqrt((1 - c) * 0.5f), s);
  return {0, 0, z, s / (2 * z)};
}

Quat Quat::FromAngleZ(float radians) {
  return {0, 0, std::sin(radians * 0.5f), std::cos(radians * 0.5f)};
}

}  // namespace pourly
