#pragma once
// Continuous collision, paid for by the bodies that move fast and nothing else.
// Box2D's own pass (b2World's continuous physics) finds each time of impact by scanning every
// contact of the world once per impact, and counts a body pressed into a wall as an impact at
// the start of the step: under a deep pile of drops that is most of the step, and it grows with
// the square of the drops. So the engine steps Box2D without it and sweeps afterwards, the way
// Box2D decides who is swept: a dynamic body against static and kinematic ones, and a bullet
// (a body in Continuous mode) against everything but a far lighter, small dynamic body (a drop
// before a drawn line), which the solver pushes aside. Only bodies that moved farther than
// kSweepDistance in the step are looked at, and only against their contacts, which Box2D has
// made for everything the bounds of their whole move touch, and not where the pair moved less
// than the thinner of the two is thick.
// A body that would have passed into something is put back at the pose where it first touched
// it, and its motion into the surface stops there; the next step's contact takes it from there.
// A bullet left pressed into what it is swept against is pushed out, as Box2D's pass does.
// What game code moves is kinematic (held_motion.h): a body it reaches is swept against it
// whether or not it moved itself, carried on by it up to what cannot move, and, squeezed
// between the two, pushed out of what cannot move.
#include <box2d/box2d.h>

#include <utility>
#include <vector>

namespace pourly {

// How far a point may move in one step without being swept: under half the thickness of a
// drawn line (0.05) and a quarter of a drop's radius (0.08), so that nothing moving slower can
// pass through either between two steps.
inline constexpr float kSweepDistance = 0.02f;

// A dynamic body this many times lighter than a fast one, and reaching no farther than
// kSmall from its centre, is pushed aside by it, not swept against: a drop (mass 1, radius
// 0.08) before a drawn line (mass in the hundreds), but not a glass (30) or a light plank.
inline constexpr float kLighter = 10;
inline constexpr float kSmall = 0.25f;

// A bullet deeper than this in what it is swept against is pushed out after the step, a few
// rounds at most: deeper than Box2D lets a resting contact sink (its linear slop, 0.005), and
// where its own pass would count an impact at the step's start.
inline constexpr float kPressed = 0.01f;
inline constexpr int kPressOutRounds = 4;

// The farthest any point of the body's shapes lies from its centre of mass.
float BodyReach(const b2Body& body);

class ContinuousSweep {
 public:
  // Box2D's lengths per unit of the numbers above, for a world built at another scale than
  // the game's (its own slops and margins stay Box2D's).
  explicit ContinuousSweep(float lengthScale = 1) : scale_(lengthScale) {}

  // Before b2World::Step: where each awake dynamic body starts.
  void Begin(b2World& world);
  // After it: bodies that went into something are put back at the first touch.
  void End(float dt);

  // Of the last step: bodies that moved far enough to be swept, and those put back.
  int sweptLastStep() const { return swept_; }
  int caughtLastStep() const { return caught_; }
  // Contact points of the last step where a bullet was pushed out (PressOut).
  int pressedOutLastStep() const { return pressedOut_; }

 private:
  struct Start {
    b2Body* body;
    b2Vec2 centre;
    float angle;
  };
  struct Hit {
    float t = 1;
    const b2Fixture* mine = nullptr;
    const b2Fixture* theirs = nullptr;
    int childMine = 0, childTheirs = 0;
    b2Sweep sweepMine, sweepTheirs;  // as the step left them, before anything is put back
  };
  struct Mover {
    const Start* start;
    b2AABB bounds{};                   // of its whole move over the step
    const b2Body* caughtOn = nullptr;  // what it was last put back against
    float reach = 0;                   // BodyReach, where it turned
  };
  static bool BoundsOf(const b2Body& body, b2AABB& bounds);
  b2Sweep SweepOf(const b2Body& body, float dt, const Start* start = nullptr) const;
  const Start* StartOf(const b2Body& body) const;
  bool WasPutBack(const b2Body& body) const;
  Hit FirstTouch(const Mover& m, float dt) const;
  void PutBack(const Start& s, const Hit& hit) const;
  void CarryOn(b2Body& body, b2Vec2 carry) const;
  // Pushes `body` out of what it is pressed into: what it is swept against, or only what
  // cannot move.
  void PressOut(b2Body& body, bool fromStaticOnly = false);
  void FreeSqueezed();
  void AddPushed(float dt);

  std::vector<Start> starts_;
  std::vector<b2Body*> pushers_;  // awake kinematic bodies and bullets, at the step's start
  std::vector<const b2Body*> pushed_;
  mutable std::vector<const Start*> byBody_;  // starts_ sorted by body, made on the first lookup
  std::vector<const b2Body*> putBackBodies_;  // this step's, sorted
  // The step's working lists, kept so that a step makes no new ones.
  std::vector<Mover> movers_;
  std::vector<std::pair<Mover*, Hit>> hits_;
  std::vector<b2AABB> putBack_;
  int swept_ = 0, caught_ = 0, pressedOut_ = 0;
  float dt_ = 0;  // of the last step
  float scale_ = 1;
};

}  // namespace pourly
