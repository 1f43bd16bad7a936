/*
 * Keeps the points of a polyline, checks each index before touching them and converts them to
 * world units for drawing. SetPosition never adds a point, so SetPositionCount has to make room
 * first. Bad input is logged with the object's path and the call still returns normally.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace pourly {

void LineRenderer::Describe(Describer<LineRenderer>& d) {
  d.field("sharedMaterial", &LineRenderer::sharedMaterial)
      .field("startWidth", &LineRenderer::startWidth)
      .field("endWidth", &LineRenderer::endWidth)
      .field("startColor", &LineRenderer::startColor)
      .field("endColor", &LineRenderer::endColor)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("sortingOrder", &LineRenderer::sortingOrder)
      .field("points", &LineRenderer::points);
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) {
    Log::Error("LineRenderer on " + gameObject().path() + ": position count " +
               std::to_string(count) + " is below 0");
    // A negative count cast to size_t would wrap to a huge number, so it becomes 0, which drops
    // all points.
    count = 0;
  }
  points.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on " + gameObject().path() + ": SetPosition index " +
               std::to_string(index) + " is outside 0.." + std::to_string(positionCount() - 1));
    return;
  }
  points[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer on " + gameObject().path() + ": GetPosition index " +
               std::to_string(index) + " is outside 0.." + std::to_string(positionCount() - 1));
    return {};
  }
  return points[static_cast<size_t>(index)];
}

std::vector<Vec2> LineRenderer::WorldPoints() const {
  std::vector<Vec2> out;
  out.reserve(points.size());
  // Only local points go through the transform. It gets the full Vec3, and z is dropped from its
  // result, not before.
  for (const Vec3& p : points)
    out.push_back(useWorldSpace ? p.xy() : transform().TransformPoint(p).xy());
  return out;
}

}  // namespace pourly
