#pragma once
// Position, rotation and scale of a game object relative to its parent, and the
// scene tree itself (parent and ordered children).
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace pourly {

class Transform : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(Vec3 degrees);
  // A 2D body's pose in one change: position, a turn about z as its quaternion, and that
  // turn in degrees as the Euler z angle.
  void SetLocalPoseZ(Vec3 position, Quat turn, float degreesZ);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  Vec3 lossyScale() const;
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the object keeps its world placement.
  // A parent inside the object's own subtree is refused (logged).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  Transform* Find(std::string_view childName) const;
  bool IsChildOf(const Transform& other) const;  // true for itself too
  Transform& root();

  // Moves on whenever this transform or one above it changes; physics uses it to
  // push placements written by game code into the bodies.
  uint32_t version() const { return version_; }

 private:
  friend class Engine;
  friend class SceneReader;
  void Changed();
  void Detach();

  Vec3 localPosition_{};
  // Worked out from the rotation only when read: bodies set rotations every step.
  mutable Vec3 localEuler_{};
  mutable bool eulerStale_ = false;
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint32_t version_ = 1;
};

}  // namespace pourly
