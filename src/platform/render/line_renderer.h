#pragma once
// A polyline through `points`, in world units (useWorldSpace) or local to the
// transform. Width and colour run from start to end along the line; the shared
// material's "_Color" tints it.
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace pourly {

template <class T>
class Describer;

class LineRenderer : public Component {
 public:
  static void Describe(Describer<LineRenderer>& d);

  std::shared_ptr<Material> sharedMaterial;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  bool useWorldSpace = true;
  int sortingOrder = 0;
  std::vector<Vec3> points;

  int positionCount() const { return static_cast<int>(points.size()); }
  // New points start at the origin; fewer drops the last ones.
  void SetPositionCount(int count);
  // An index outside 0..positionCount()-1 is logged and ignored (GetPosition: origin).
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;

  // Every point in world units, whatever useWorldSpace says (for drawing).
  std::vector<Vec2> WorldPoints() const;
};

}  // namespace pourly
