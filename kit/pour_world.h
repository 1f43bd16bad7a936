#pragma once
// The pour: a floor and two walls, a turned plank and a peg, a heavy glass with a counting
// area, a floating bumper, two drawn lines of 30 segments and a row of the game's own taps,
// laid out as in the sandbox level. Described once, then built through the whole engine
// (here) or in bare Box2D (bare_pour.h), so both run the same simulation.
#include <vector>

#include "kit/scene_objects.h"
#include "platform/core/math.h"

namespace pourly::kit {

struct BoxPiece {
  Vec2 pos, size;
  float angleDeg = 0;
};
struct LinePiece {
  Vec2 from, to;
  int segments = 30;
};
struct TapPiece {
  Vec2 mouth, force;
};

struct PourWorld {
  // A tap pours one particle a frame for three seconds at 60 frames a second, and once more
  // on the frame it closes.
  static constexpr int kPerTap = 181;
  static constexpr float kLineThickness = 0.05f;
  // A finished stroke weighs its colliders' own mass times this, as the level controller has it.
  static constexpr float kLineMassFactor = 500;

  static constexpr int kMaxTaps = 20;

  // The first `taps` of the game's row of taps (at most kMaxTaps).
  explicit PourWorld(int taps = 3);

  std::vector<BoxPiece> statics{{{0, -7.5f}, {9, 1}},
                                {{-4.9f, 0}, {0.8f, 20}},
                                {{4.9f, 0}, {0.8f, 20}},
                                {{0.05f, -0.41f}, {1.2f, 0.3f}, -14.04f}};  // the plank
  Vec2 peg{-3.1f, 0.325f};
  float pegRadius = 0.2f;
  Vec2 glass{3.65f, -5.61f};
  float glassMass = 200;
  // Walls and floor of the glass, local to it, and the counting area (a trigger).
  std::vector<BoxPiece> glassParts{
      {{-0.68f, 0}, {0.14f, 2.6f}}, {{0.68f, 0}, {0.14f, 2.6f}}, {{0, -1.2f}, {1.5f, 0.3f}}};
  BoxPiece glassTrigger{{0, -0.15f}, {1.0f, 1.7f}};
  Vec2 bumper{2.6f, 2.6f};
  float bumperRadius = 0.35f, bumperMass = 50, bumperDrag = 5;
  std::vector<LinePiece> lines{{{-3.4f, 0.6f}, {0.6f, -0.4f}}, {{-4.2f, -3.0f}, {-1.0f, -3.6f}}};
  std::vector<TapPiece> taps;

  // The particle template (assets/resources/DynamicParticle.json): where a copy is made
  // before its tap moves it, and its body.
  Vec2 particleOrigin{0, 0};
  float radius = 0.08f, friction = 0, mass = 1, angularDrag = 0.05f;

  // The step, as the engine's physics world takes it.
  float step = 1.0f / 60;
  int velocityIterations = 8, positionIterations = 3;
  Vec2 gravity{0, -9.81f};
  uint32_t seed = 5489;  // the engine's random generator, which jitters each tap's mouth

  int particles() const { return static_cast<int>(taps.size()) * kPerTap; }
};

// Where segment `i` of a line lies, how long it is, and how the line is turned (radians).
Vec2 SegmentMid(const LinePiece& l, int i);
float SegmentLength(const LinePiece& l);
float LineAngle(const LinePiece& l);
float LineMass(const LinePiece& l);

// The world as scene objects: statics, peg, glass, bumper, lines, "Fluid", then the taps.
std::vector<Object> PourScene(const PourWorld& w);

// Builds the world into the engine's current scene and gives its physics the world's step.
// The engine needs the game's types (the taps are the game's own) and its build list.
void LoadPour(Engine& engine, const PourWorld& w);

// Whether the particle template carries the numbers the bare run builds its particle from.
bool TemplateMatches(const PourWorld& w);

}  // namespace pourly::kit
