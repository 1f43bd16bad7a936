/*
 * Converts between screen pixels and world units for an orthographic view and finds the camera in
 * use. The member mappings pass the transform's position, orthographicSize and the current screen
 * size to the static ones, which hold the arithmetic. Both directions take their half height from
 * VisibleHalfHeight, and they undo each other only as long as they share it.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"

namespace pourly {

void Camera::Describe(Describer<Camera>& d) {
  d.field("orthographicSize", &Camera::orthographicSize)
      .field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
  for (GameObject* go : Engine::current().FindGameObjectsWithTag("MainCamera"))
    for (Camera* cam : go->GetComponents<Camera>())
      if (cam->isActiveAndEnabled()) return cam;
  return nullptr;
}

float Camera::VisibleHalfHeight(float size, int screenWidth, int screenHeight) {
  float aspect =
      static_cast<float>(std::max(screenWidth, 1)) / static_cast<float>(std::max(screenHeight, 1));
  // On a 1080x2400 screen the aspect is 0.45, so size 5 becomes 5 * 0.5625 / 0.45 = 6.25; the half
  // width is then 6.25 * 0.45 = 2.8125, the same as on a 9:16 screen.
  return aspect < kFieldAspect ? size * kFieldAspect / aspect : size;
}

Vec2 Camera::ScreenToWorld(Vec2 screen, Vec2 centre, float size, int screenWidth,
                           int screenHeight) {
  float w = static_cast<float>(std::max(screenWidth, 1));
  float h = static_cast<float>(std::max(screenHeight, 1));
  size = VisibleHalfHeight(size, screenWidth, screenHeight);
  // Screen y grows downwards and world y upwards, so y is subtracted from 0.5 where x has 0.5
  // taken away.
  return {centre.x + (screen.x / w - 0.5f) * 2 * size * (w / h),
          centre.y + (0.5f - screen.y / h) * 2 * size};
}

Vec2 Camera::WorldToScreen(Vec2 world, Vec2 centre, float size, int screenWidth, int screenHeight) {
  float w = static_cast<float>(std::max(screenWidth, 1));
  float h = static_cast<float>(std::max(screenHeight, 1));
  size = VisibleHalfHeight(size, screenWidth, screenHeight);
  if (size == 0) return {w / 2, h / 2};  // sees a single point
  return {((world.x - centre.x) / (2 * size * (w / h)) + 0.5f) * w,
          (0.5f - (world.y - centre.y) / (2 * size)) * h};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec2 p = ScreenToWorld(screen.xy(), transform().position().xy(), orthographicSize,
                         Screen::width(), Screen::height());
  return {p.x, p.y, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  return WorldToScreen(world.xy(), transform().position().xy(), orthographicSize, Screen::width(),
                       Screen::height());
}

}  // namespace pourly
