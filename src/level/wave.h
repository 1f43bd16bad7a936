#pragma once
// The pose arithmetic shared by the obstacle paths: per axis, start + f(t * frequency)
// * amplitude, in 32-bit floats and in that order, so paths repeat to the bit.
#include <cmath>

#include "platform/core/math.h"

namespace pourly {

using WaveFn = float (*)(float);

inline float WaveSin(float a) {
  return std::sin(a);
}
inline float WaveCos(float a) {
  return std::cos(a);
}
inline float WaveTan(float a) {
  return std::tan(a);
}

inline Vec3 Wave(Vec3 start, Vec3 amplitude, Vec3 frequency, float t, WaveFn fx, WaveFn fy,
                 WaveFn fz) {
  Vec3 out;
  out.x = start.x + fx(t * frequency.x) * amplitude.x;
  out.y = start.y + fy(t * frequency.y) * amplitude.y;
  out.z = start.z + fz(t * frequency.z) * amplitude.z;
  return out;
}

// The engine's test for a zero vector: squared length below 1e-10.
inline bool IsZeroVector(Vec3 v) {
  return v.sqrMagnitude() < 9.99999944e-11f;
}

}  // namespace pourly
