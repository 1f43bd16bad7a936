#pragma once
// Continuous collision for the bodies that ask for it, paid for only while it can matter.
// Box2D sweeps a bullet against every body near it on every step; for a drawn line resting
// under a pile of drops that costs more than the rest of the step. So a body in Continuous
// mode is swept (a Box2D bullet) only on the steps where it, or a body already close to it,
// moves far enough to cross a drop or a thin object; the rest of the time it steps like any
// other body. Bodies that are not dynamic are swept against by Box2D anyway.
class b2Body;

namespace pourly {

// How far a point may move in one step without being swept: under half the thickness of a
// drawn line (0.05) and a quarter of a drop's radius (0.08), so that nothing moving slower can
// pass through either between two steps.
inline constexpr float kSweepDistance = 0.02f;

// The farthest any point of the body's shapes lies from its centre of mass.
float BodyReach(const b2Body& body);

// Whether the body should be swept on the coming step of `dt` seconds: a point of it moves
// farther than `distance`, or a dynamic body it has a contact with (Box2D makes those as soon
// as their padded bounds meet, which for a fast body is a few steps ahead) moves that far
// relative to it.
bool NeedsSweep(const b2Body& body, float dt, float distance = kSweepDistance);

}  // namespace pourly
