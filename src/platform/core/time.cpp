/*
 * Gives game code static access to the clock of the current engine, so an engine must be current
 * for these calls. The clock counts in doubles, and values are narrowed to float only on reading.
 */
#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace pourly {

float Time::time() {
  return static_cast<float>(Engine::current().clock().time);
}
float Time::deltaTime() {
  return static_cast<float>(Engine::current().clock().deltaTime);
}
float Time::unscaledDeltaTime() {
  return static_cast<float>(Engine::current().clock().unscaledDeltaTime);
}
float Time::realtimeSinceStartup() {
  return static_cast<float>(Engine::current().clock().realTime);
}
// Subtracts in double before narrowing, so small differences survive late in a long session.
float Time::timeSinceLevelLoad() {
  auto& c = Engine::current().clock();
  return static_cast<float>(c.time - c.levelLoadTime);
}
float Time::timeScale() {
  return static_cast<float>(Engine::current().clock().timeScale);
}
// Negative scales become 0, so game time cannot run backwards.
void Time::SetTimeScale(float scale) {
  Engine::current().clock().timeScale = scale < 0 ? 0 : scale;
}
bool Time::paused() {
  return Engine::current().clock().paused;
}
void Time::SetPaused(bool paused) {
  Engine::current().clock().paused = paused;
}
uint64_t Time::frameCount() {
  return Engine::current().clock().frameCount;
}

}  // namespace pourly
