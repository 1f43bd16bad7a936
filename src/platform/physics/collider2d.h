#pragma once
// The base of the 2D colliders. An enabled collider on an active object is one or
// more fixtures: of the nearest body on its object or above it, or, with no body
// above, of a static body of its own at its place. Disabling it removes them.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physics_types.h"

class b2Body;
class b2Fixture;

namespace pourly {

class PhysicsWorld;

// One convex piece of a collider, in the collider's own space before its
// transform's scale: a box, a circle, or a convex polygon of up to 8 corners.
struct ShapeGeometry {
  enum class Kind { Box, Circle, Polygon } kind = Kind::Box;
  Vec2 center{};
  Vec2 half{};  // box half extents
  float radius = 0;
  std::vector<Vec2> points;
};

class Collider2D : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);
  float density() const { return density_; }
  void SetDensity(float density);

  // The body whose fixtures this collider's are; null for a collider with no body
  // above it (it then sits on a static body of its own) or without fixtures.
  Rigidbody2D* attachedRigidbody() const { return state_.owner; }
  int fixtureCount() const { return static_cast<int>(state_.fixtures.size()); }
  bool OverlapPoint(Vec2 worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The fields every collider shares; each shape's Describe starts with these.
  template <class T>
  static void DescribeCommon(Describer<T>& d) {
    d.template field<bool>("isTrigger", &Collider2D::isTrigger_)
        .template field<Vec2>("offset", &Collider2D::offset_)
        .template field<float>("friction", &Collider2D::friction_)
        .template field<float>("bounciness", &Collider2D::bounciness_)
        .template field<float>("density", &Collider2D::density_);
  }
  // The collider's pieces in its own space; the offset is already applied.
  virtual void AppendShapes(std::vector<ShapeGeometry>& out) const = 0;
  // A shape setting changed: the fixtures are made again.
  void ShapeChanged();

  bool isTrigger_ = false;
  Vec2 offset_{};
  float friction_ = 0.4f;
  float bounciness_ = 0;
  float density_ = 1;

 private:
  friend class Rigidbody2D;
  friend class PhysicsWorld;

  // Where the collider sits in its body's frame.
  struct Placement {
    Vec2 pos{};
    float angle = 0;  // radians
    Vec2 scale{1, 1};
    bool near(const Placement& o) const;
  };
  struct State {
    PhysicsWorld* world = nullptr;
    Rigidbody2D* owner = nullptr;
    b2Body* ownBody = nullptr;  // the static body of a collider with no body above
    Transform* t = nullptr;     // this object's
    std::vector<b2Fixture*> fixtures;
    Placement placement;
    uint32_t syncedVersion = 0;
    int layer = 0;
    size_t index = 0;           // in the world's list of colliders on their own body
    bool hooked = false;        // OnEnable ran and OnDisable has not
    bool onBodyObject = false;  // on the object of its body: it moves with it
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  };

  bool WantsFixtures() const;
  Rigidbody2D* FindOwnerBody() const;
  Placement ComputePlacement() const;
  // Drops the fixtures and finds where they belong now.
  void Refresh();
  void Detach();
  void CreateFixtures(b2Body* body);
  void DestroyFixtures();
  void RebuildFixtures();
  // On a drop of the fluid: the collider is the drop's circle (collider2d_particle.cpp).
  bool OnParticle() const;
  void AttachParticle();
  float ParticleRadius() const;
  // Frame sync, called by the world and the owning body.
  void CheckPlacement();
  void MarkSynced();

  State state_;
};

}  // namespace pourly
