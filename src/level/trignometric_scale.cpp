/*
 * Recomputes local scale from the level clock around the scale Start captured.
 */
#include "level/trignometric_scale.h"

#include "level/wave.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"

namespace pourly {

void TrignometricScale::Describe(Describer<TrignometricScale>& d) {
  d.field("ScaleLimit", &TrignometricScale::ScaleLimit)
      .field("ScaleFrequency", &TrignometricScale::ScaleFrequency);
}

void TrignometricScale::Start() {
  StartRotation = transform().localScale();
}

void TrignometricScale::Update() {
  // Start 1 with limit 0.2 swings between 0.8 and 1.2. A zero limit still rewrites the start scale
  // each frame.
  FinalScale = Wave(StartRotation, ScaleLimit, ScaleFrequency, Time::timeSinceLevelLoad(), WaveSin,
                    WaveSin, WaveSin);
  transform().SetLocalScale(FinalScale);
}

}  // namespace pourly
