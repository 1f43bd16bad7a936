/*
 * Recomputes a local position from the level clock on each Update, around the position Start
 * captured. Both subclasses share Slide and differ only in the wave they pass per axis.
 */
#include "level/trignometric_movement.h"

#include "platform/core/describe.h"
#include "platform/core/time.h"

namespace pourly {

void SlidePath::Start() {
  startPosition = transform().localPosition();
}

void SlidePath::Slide(WaveFn x, WaveFn y, WaveFn z) {
  Moveposition =
      Wave(startPosition, Distance, MovementFrequency, Time::timeSinceLevelLoad(), x, y, z);
  transform().SetLocalPosition(Moveposition);
}

void TrignometricMovement::Describe(Describer<TrignometricMovement>& d) {
  DescribeSlide(d);
}

void TrignometricMovement::Update() {
  // With `circular`, time 0 already puts y at start + Distance.y, since cos(0) is 1.
  Slide(WaveSin, circular ? WaveCos : WaveSin, WaveSin);
}

void TrignometricTanMovement::Describe(Describer<TrignometricTanMovement>& d) {
  DescribeSlide(d);
}

void TrignometricTanMovement::Update() {
  Slide(WaveTan, WaveTan, WaveTan);
}

}  // namespace pourly
