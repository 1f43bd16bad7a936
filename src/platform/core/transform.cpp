/*
 * Keeps each object's placement relative to its parent and works out world values by walking up
 * the parent chain on every read. Setters store local values and then call Changed, which moves on
 * the version of the whole subtree so that others can notice the move. Parent and child pointers
 * must agree in both directions and must never form a loop, as the walks up and down would not
 * end.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace pourly {

// Parent, children and version are left out: a copy starts unattached, and whoever made it links
// it into a tree.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localEuler_(other.localEuler_),
      eulerStale_(other.eulerStale_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::Changed() {
  ++version_;
  for (Transform* c : children_) c->Changed();
}

Vec3 Transform::localEulerAngles() const {
  if (eulerStale_) {
    localEuler_ = localRotation_.eulerAngles();
    eulerStale_ = false;
  }
  return localEuler_;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Changed();
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
  localEuler_ = degrees;
  eulerStale_ = false;
  localRotation_ = Quat::Euler(degrees);
  Changed();
}

// The quaternion and the angle are stored as given, without a check that they describe the same
// turn.
void Transform::SetLocalPoseZ(Vec3 position, Quat turn, float degreesZ) {
  localPosition_ = position;
  localEuler_ = {0, 0, degreesZ};
  eulerStale_ = false;
  localRotation_ = turn;
  Changed();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q;
  eulerStale_ = true;
  Changed();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Changed();
}

// Scales, rotates, then moves, level by level up to the root. With scale 2, no rotation and
// position (5, 0, 0), the local point (1, 0, 0) becomes (7, 0, 0).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + localRotation_ * Vec3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

// An axis scaled to 0 has no inverse; giving 0 keeps infinities and NaN out of positions and
// scales.
static float safeInverse(float v) {
  return v == 0 ? 0 : 1 / v;
}

// Undoes TransformPoint in the opposite order, starting from the root: (7, 0, 0) less 5 is 2, and
// divided by the scale of 2 is 1.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  Vec3 q = localRotation_.inverse() * (p - localPosition_);
  return {q.x * safeInverse(localScale_.x), q.y * safeInverse(localScale_.y),
          q.z * safeInverse(localScale_.z)};
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

// Multiplies axis by axis and ignores rotation, so it is only approximate below a rotated object
// when scales are uneven.
Vec3 Transform::lossyScale() const {
  return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

// Searches direct children only; among equal names the first in order is returned.
Transform* Transform::Find(std::string_view childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::Detach() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("cannot make " + gameObject().name() + " a child of its own descendant " +
               parent->gameObject().name());
    return;
  }
  // Read before Detach, since these values still depend on the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  Detach();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // A world scale of 6 under a parent scaled by 2 gives a local 3. Under a parent scaled to 0
    // the result is 0.
    localScale_ = {ws.x * safeInverse(ps.x), ws.y * safeInverse(ps.y), ws.z * safeInverse(ps.z)};
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = parent_ ? parent_->rotation().inverse() * wr : wr;
    eulerStale_ = true;
  }
  // Needed even when the local values stay the same, because a new parent changes the world
  // placement.
  Changed();
  Engine::current().OnParentChanged(gameObject());
}

}  // namespace pourly
