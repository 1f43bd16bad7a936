#pragma once
// What a check of the physics reads of the world after a step, without changing anything:
// the bodies, how deep pairs of colliders overlap now, and which colliders a path enters.
#include <functional>
#include <vector>

#include "platform/core/math.h"

namespace pourly {

class Collider2D;
class PhysicsWorld;
class Rigidbody2D;

class PhysicsProbe {
 public:
  explicit PhysicsProbe(PhysicsWorld& world) : world_(world) {}

  const std::vector<Rigidbody2D*>& bodies() const;
  // Each body that is a drop of the particle fluid (none of them is in bodies()).
  void ForEachDrop(const std::function<void(const Rigidbody2D&)>& f) const;
  // The body's centre of mass in the world; its position without a body.
  Vec2 Centre(const Rigidbody2D& body) const;
  // How far the body's shapes reach from its centre of mass; 0 without a body.
  float Reach(const Rigidbody2D& body) const;

  // Each collider that one of `body`'s colliders touches, as Box2D's contacts have them
  // (triggers and disabled contacts left out) and that `wanted` picks, with how deep the two
  // overlap at their present poses: the deepest point of the pair's contact, 0 when they only
  // touch or are a little apart.
  using Wanted = std::function<bool(const Collider2D& theirs)>;
  using Touch = std::function<void(const Collider2D& mine, const Collider2D& theirs, float depth)>;
  void ForEachContact(const Rigidbody2D& body, const Wanted& wanted, const Touch& touch) const;

  // Each body that only game code moves (Box2D's kinematic bodies: held bodies, and colliders
  // with no body above that game code has moved), with its pose and how far its shapes reach
  // from its origin; `key` tells one from another across steps.
  using Solid = std::function<void(const void* key, Vec2 at, float angle, float reach)>;
  void ForEachMovedSolid(const Solid& f) const;

  // Each collider, triggers left out, whose surface the straight path from `from` to `to`
  // enters (a path that starts inside one does not enter it).
  void ForEachEntered(Vec2 from, Vec2 to, const std::function<void(const Collider2D&)>& f) const;
  // Each collider, triggers left out, whose shape holds the point.
  void ForEachHolding(Vec2 at, const std::function<void(const Collider2D&)>& f) const;

 private:
  PhysicsWorld& world_;
};

}  // namespace pourly
