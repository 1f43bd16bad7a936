/*
 * Turns an object by advancing its own stored angles, captured once in Start.
 */
#include "level/rotate.h"

#include "platform/core/time.h"

namespace pourly {

void Rotate::Start() {
  angle = transform().eulerAngles();
}

void Rotate::Update() {
  angle.y = angle.y + Time::deltaTime() * kDegreesPerSecond;
  transform().SetEulerAngles(angle);
}

}  // namespace pourly
