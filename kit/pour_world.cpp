/*
 * Turns a PourWorld description into scene objects and loads them into an engine, and supplies the
 * line geometry that the bare Box2D build shares. PourScene must add its bodies in the same order
 * as BarePour::Build, because the pose hash follows the world's body order. TemplateMatches checks
 * the one piece taken from a resource, the particle.
 */
#include "kit/pour_world.h"

#include <cmath>
#include <iterator>
#include <stdexcept>

#include "platform/core/behaviour.h"
#include "platform/core/resources.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly::kit {
namespace {

// The sandbox's three taps first; the two after them widen the stream for the larger pours,
// and three rows of five high up make the largest ones.
const TapPiece kTapRow[] = {{{-3.3f, 6.2f}, {30, -10}},
                            {{-2.5f, 6.8f}, {30, -10}},
                            {{-4.05f, 5.4f}, {0, -10}},
                            {{-1.7f, 7.4f}, {30, -10}},
                            {{-3.3f, 7.6f}, {30, -10}}};
constexpr int kHighRows = 3, kHighColumns = 5;

// After the five listed taps, the rest fill rows of five from the left: i = 11 gives k = 6, so
// column 1 of row 1, at (-2.9, 8.8). Even k pushes sideways and odd k straight down; with five
// columns the pattern flips on each row.
TapPiece Tap(int i) {
  if (i < static_cast<int>(std::size(kTapRow))) return kTapRow[i];
  const int k = i - static_cast<int>(std::size(kTapRow));
  const float x = -3.9f + 1.0f * static_cast<float>(k % kHighColumns);
  const float y = 8.2f + 0.6f * static_cast<float>(k / kHighColumns);
  return {{x, y}, {k % 2 ? 0.0f : 30.0f, -10}};
}

Json Vec(Vec2 v) {
  return {v.x, v.y};
}

Object BoxObject(const char* name, const BoxPiece& b, Json fields = Json::object()) {
  Object o(name);
  o.At(b.pos).With(Box(b.size, std::move(fields)));
  if (b.angleDeg != 0) o.Turned(b.angleDeg);
  return o;
}

}  // namespace

PourWorld::PourWorld(int tapCount) {
  // Tap has no upper limit of its own: index 20 would simply start another row at y 10.
  if (tapCount < 1 || tapCount > kMaxTaps)
    throw std::invalid_argument("a pour has 1 to " + std::to_string(kMaxTaps) + " taps, not " +
                                std::to_string(tapCount));
  for (int i = 0; i < tapCount; ++i) taps.push_back(Tap(i));
}

// Valid for i from 0 to segments - 1. For the first default line, segment 0 runs from (-3.4, 0.6)
// to about (-3.267, 0.567), with its middle near (-3.333, 0.583).
Vec2 SegmentMid(const LinePiece& l, int i) {
  Vec2 a = l.from + (l.to - l.from) * (static_cast<float>(i) / l.segments);
  Vec2 b = l.from + (l.to - l.from) * (static_cast<float>(i + 1) / l.segments);
  return (a + b) / 2;
}
float SegmentLength(const LinePiece& l) {
  return Vec2::Distance(l.from, l.to) / l.segments;
}
float LineAngle(const LinePiece& l) {
  return std::atan2(l.to.y - l.from.y, l.to.x - l.from.x);
}
// The segment count cancels out apart from rounding: the first default line is about 4.123 long,
// so it weighs 4.123 * 0.05 * 500, about 103, however finely it is cut.
float LineMass(const LinePiece& l) {
  return SegmentLength(l) * PourWorld::kLineThickness * l.segments * PourWorld::kLineMassFactor;
}

// Each body comes first on its object, so the engine makes it before the colliders below join
// it, as a level file loads: no collider passes through a body of its own on the way.
std::vector<Object> PourScene(const PourWorld& w) {
  std::vector<Object> scene;
  for (const BoxPiece& b : w.statics) scene.push_back(BoxObject("Static", b));
  scene.push_back(std::move(Object("Peg").At(w.peg).With(Circle(w.pegRadius))));

  Object glass("Glass");
  glass.At(w.glass).With(Body({{"mass", w.glassMass}}));
  for (const BoxPiece& b : w.glassParts) glass.Child(BoxObject("Wall", b));
  glass.Child(BoxObject("Count", w.glassTrigger, {{"isTrigger", true}}));
  scene.push_back(std::move(glass));

  scene.push_back(std::move(
      Object("Bumper")
          .At(w.bumper)
          .With(Body({{"mass", w.bumperMass}, {"gravityScale", 0}, {"linearDrag", w.bumperDrag}}))
          .With(Circle(w.bumperRadius))));

  // The line's body stays at the origin and its colliders carry the world positions, matching the
  // body BarePour makes at {0, 0}.
  for (const LinePiece& l : w.lines) {
    Object line("Line");
    line.With(Body({{"mass", LineMass(l)}, {"collisionDetectionMode", "Continuous"}}));
    const float degrees = LineAngle(l) * kRad2Deg;
    for (int i = 0; i < l.segments; ++i)
      line.Child(Object("Collider")
                     .At(SegmentMid(l, i))
                     .Turned(degrees)
                     .With(Box({SegmentLength(l), PourWorld::kLineThickness})));
    scene.push_back(std::move(line));
  }

  // The taps name "/Fluid" as the parent of their particles, so this root has to be in the scene
  // with them.
  scene.push_back(Object("Fluid"));
  for (const TapPiece& t : w.taps)
    scene.push_back(
        std::move(Object("Tap")
                      .Tagged("Interactive")
                      .At(t.mouth)
                      .With(Component("ParticleGenerator", {{"particleForce", Vec(t.force)},
                                                            {"particlesState", "WATER"},
                                                            {"particlesParent", "/Fluid"}}))));
  return scene;
}

// Only gravity and the iteration counts are passed on; changing step or seed in PourWorld affects
// the bare run alone.
void LoadPour(Engine& engine, const PourWorld& w) {
  PhysicsWorld& physics = engine.system<PhysicsWorld>();
  physics.SetGravity(w.gravity);
  physics.velocityIterations = w.velocityIterations;
  physics.positionIterations = w.positionIterations;
  Load(engine, PourScene(w), "pour");
}

// Floats are compared exactly because the two runs are meant to agree bit for bit. A missing
// template or component gives false. The literal values, such as density 1 and gravity scale 1,
// are ones BarePour builds in instead of reading from PourWorld.
bool TemplateMatches(const PourWorld& w) {
  GameObject* t = Resources::Load("DynamicParticle");
  auto* c = t ? t->GetComponent<CircleCollider2D>() : nullptr;
  auto* rb = t ? t->GetComponent<Rigidbody2D>() : nullptr;
  return c && rb && t->transform().position().xy() == w.particleOrigin &&
         t->transform().rotation().angleZ() == 0 && c->radius() == w.radius &&
         c->offset() == Vec2{} && c->friction() == w.friction && c->density() == 1 &&
         c->bounciness() == 0 && !c->isTrigger() && rb->mass() == w.mass &&
         rb->angularDrag() == w.angularDrag && rb->linearDrag() == 0 && rb->gravityScale() == 1 &&
         !rb->useAutoMass() && rb->bodyType() == RigidbodyType2D::Dynamic &&
         rb->collisionDetectionMode() == CollisionDetectionMode2D::Discrete;
}

}  // namespace pourly::kit
