/*
 * Recomputes local angles from the level clock around those captured in Start, so no error builds
 * up between frames.
 */
#include "level/trignometric_rotation.h"

#include "level/wave.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"

namespace pourly {

void TrignometricRotation::Describe(Describer<TrignometricRotation>& d) {
  d.field("AngleLimit", &TrignometricRotation::AngleLimit)
      .field("RotationFrequency", &TrignometricRotation::RotationFrequency);
}

void TrignometricRotation::Start() {
  StartRotation = transform().localEulerAngles();
}

void TrignometricRotation::Update() {
  // A zero vector would make every wave term 0 and rewrite the start angles each frame, overriding
  // a rotation set elsewhere.
  if (IsZeroVector(AngleLimit) || IsZeroVector(RotationFrequency)) return;
  FinalRotation = Wave(StartRotation, AngleLimit, RotationFrequency, Time::timeSinceLevelLoad(),
                       WaveSin, WaveSin, WaveSin);
  transform().SetLocalEulerAngles(FinalRotation);
}

}  // namespace pourly
