#pragma once
// Bodies that only game code moves (a body frozen on every axis, a collider with no body
// above it) are kinematic to Box2D: game code sets their pose, and the next step reaches it
// at the velocity that takes them there, so that contacts and the sweep meet them moving and
// what they push is pushed, not placed inside them. After the step they stand exactly where
// game code put them; queries between see that pose too.
#include <box2d/box2d.h>

#include <vector>

namespace pourly {

// How far a held body may move, and turn (radians), in one step and still be met on the way;
// farther is a jump (a path's first pose, a tangent's pole), which it is placed at.
inline constexpr float kHeldJump = 0.5f;
inline constexpr float kHeldTurn = 0.5f;

class HeldMotion {
 public:
  // Game code put the kinematic `body` at (`at`, `angle`): it stands there at once.
  void Moved(b2Body& body, b2Vec2 at, float angle);
  // The body goes away.
  void Forget(const b2Body& body);
  // Around b2World::Step: each moved body goes back to where the step found it, with the
  // velocity that takes it to its new pose; after the step (and the sweep) it is placed there.
  void Begin(float dt);
  void End();

 private:
  struct Move {
    b2Body* body;
    b2Vec2 from;
    float fromAngle;
    b2Vec2 to;
    float toAngle;
  };
  std::vector<Move> moves_;
};

}  // namespace pourly
