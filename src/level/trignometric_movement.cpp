#include "level/trignometric_movement.h"

#include "level/wave.h"
#include "platform/core/describe.h"
#include "platform/core/time.h"

namespace pourly {

void TrignometricMovement::Describe(Describer<TrignometricMovement>& d) {
  d.field("Distance", &TrignometricMovement::Distance)
      .field("MovementFrequency", &TrignometricMovement::MovementFrequency)
      .field("circular", &TrignometricMovement::circular);
}

void TrignometricMovement::Start() {
  startPosition = transform().localPosition();
}

void TrignometricMovement::Update() {
  Moveposition = Wave(startPosition, Distance, MovementFrequency, Time::timeSinceLevelLoad(),
                      WaveSin, circular ? WaveCos : WaveSin, WaveSin);
  transform().SetLocalPosition(Moveposition);
}

void TrignometricTanMovement::Describe(Describer<TrignometricTanMovement>& d) {
  d.field("Distance", &TrignometricTanMovement::Distance)
      .field("MovementFrequency", &TrignometricTanMovement::MovementFrequency)
      .field("circular", &TrignometricTanMovement::circular);
}

void TrignometricTanMovement::Start() {
  startPosition = transform().localPosition();
}

void TrignometricTanMovement::Update() {
  Moveposition = Wave(startPosition, Distance, MovementFrequency, Time::timeSinceLevelLoad(),
                      WaveTan, WaveTan, WaveTan);
  transform().SetLocalPosition(Moveposition);
}

}  // namespace pourly
