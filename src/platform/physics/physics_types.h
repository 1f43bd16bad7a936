#pragma once
// Value types of the 2D physics layer that game code sees: body kinds, what a
// contact callback receives and what a ray cast reports. No Box2D type leaks
// past this folder.
#include <utility>

#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace pourly {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
// Who moves a dynamic body: Box2D, or the particle fluid (particle_fluid.h), for the drops of a
// pour, which need no turning, no joints and no shape but a circle.
enum class BodySolver { Box2D = 0, Particles = 1 };

template <class E>
struct EnumNames;

template <>
struct EnumNames<RigidbodyType2D> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, RigidbodyType2D> names[] = {
      {"Dynamic", RigidbodyType2D::Dynamic},     {"Kinematic", RigidbodyType2D::Kinematic},
      {"Static", RigidbodyType2D::Static},       {"dynamic", RigidbodyType2D::Dynamic},
      {"kinematic", RigidbodyType2D::Kinematic}, {"static", RigidbodyType2D::Static}};
};

template <>
struct EnumNames<CollisionDetectionMode2D> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, CollisionDetectionMode2D> names[] = {
      {"Discrete", CollisionDetectionMode2D::Discrete},
      {"Continuous", CollisionDetectionMode2D::Continuous},
      {"discrete", CollisionDetectionMode2D::Discrete},
      {"continuous", CollisionDetectionMode2D::Continuous}};
};

template <>
struct EnumNames<BodySolver> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, BodySolver> names[] = {
      {"Box2D", BodySolver::Box2D}, {"Particles", BodySolver::Particles}};
};

// What OnCollisionEnter2D receives, seen from one side of the contact: `collider`
// is the other side's collider, `otherCollider` the receiver's own. Pointers are
// valid during the callback only.
struct Collision2D {
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* rigidbody = nullptr;       // body of `collider`, or null
  Rigidbody2D* otherRigidbody = nullptr;  // body of `otherCollider`, or null
  GameObject* gameObject = nullptr;       // object of `rigidbody`, else of `collider`
  Transform* transform = nullptr;         // its transform
  Vec2 relativeVelocity{};                // velocity of the other side relative to this one
  Vec2 point{};                           // a world point where the two touch
};

// The nearest hit of a ray cast; empty (false) when the ray hit nothing.
struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Transform* transform = nullptr;
  Vec2 point{};
  Vec2 normal{};
  float distance = 0;
  float fraction = 0;  // of the ray's length
  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace pourly
