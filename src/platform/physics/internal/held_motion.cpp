/*
 * Turns poses set between two steps into velocities for the step. Moved keeps one entry per body,
 * Begin rewinds those bodies and sets them moving, and End places them at their targets and
 * empties the list, so the two must enclose each step in that order.
 */
#include "platform/physics/internal/held_motion.h"

#include <algorithm>
#include <cmath>

namespace pourly {

void HeldMotion::Moved(b2Body& body, b2Vec2 at, float angle) {
  auto it =
      std::find_if(moves_.begin(), moves_.end(), [&](const Move& m) { return m.body == &body; });
  if (it == moves_.end()) {
    moves_.push_back({&body, body.GetPosition(), body.GetAngle(), at, angle});
  } else {
    // `from` keeps the first pose: moved from 0 to 0.1 and then to 0.3, the body still covers the
    // whole 0.3 in the step.
    it->to = at;
    it->toAngle = angle;
  }
  body.SetTransform(at, angle);
  body.SetAwake(true);
}

void HeldMotion::Forget(const b2Body& body) {
  std::erase_if(moves_, [&](const Move& m) { return m.body == &body; });
}

void HeldMotion::Begin(float dt) {
  for (Move& m : moves_) {
    b2Body& b = *m.body;
    const b2Vec2 move = m.to - m.from;
    // Angles that game code gives may wrap around where Box2D's do not.
    const float turn = std::remainder(m.toAngle - m.fromAngle, 2 * b2_pi);
    // A body skipped here already stands at its target, where Moved put it.
    if (b.GetType() != b2_kinematicBody || move.Length() > kHeldJump || std::fabs(turn) > kHeldTurn)
      continue;
    b.SetTransform(m.from, m.fromAngle);
    b.SetLinearVelocity((1 / dt) * move);
    b.SetAngularVelocity(turn / dt);
    b.SetAwake(true);
  }
}

void HeldMotion::End() {
  for (Move& m : moves_) {
    b2Body& b = *m.body;
    if (b.GetType() != b2_kinematicBody) continue;
    b.SetTransform(m.to, m.toAngle);
    b.SetLinearVelocity({0, 0});
    b.SetAngularVelocity(0);
  }
  moves_.clear();
}

}  // namespace pourly
