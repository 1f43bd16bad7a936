#include "bench/chipmunk_pour.h"

#include <chipmunk/chipmunk.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "kit/bare_pour.h"
#include "platform/core/random.h"

namespace pourly::bench {
namespace {

// Debian's Chipmunk is a debug build that greets every new space on standard output, which is
// where the benchmark writes its table.
cpSpace* QuietSpaceNew() {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, STDOUT_FILENO);
  cpSpace* space = cpSpaceNew();
  std::fflush(stdout);
  if (saved >= 0) dup2(saved, STDOUT_FILENO);
  if (null >= 0) close(null);
  if (saved >= 0) close(saved);
  return space;
}

cpShape* AddBox(cpSpace* space, cpBody* body, Vec2 centre, Vec2 size, float radians) {
  const cpVect half = cpv(size.x / 2, size.y / 2);
  const cpVect corners[] = {cpv(-half.x, -half.y), cpv(half.x, -half.y), cpv(half.x, half.y),
                            cpv(-half.x, half.y)};
  const cpTransform place =
      cpTransformRigid(cpv(centre.x, centre.y), static_cast<cpFloat>(radians));
  return cpSpaceAddShape(space, cpPolyShapeNew(body, 4, corners, place, 0));
}

void Rub(cpShape* shape, float friction) {
  cpShapeSetFriction(shape, friction);
  cpShapeSetElasticity(shape, 0);
}

// Box2D's linear drag, which Chipmunk has only for the whole space, and no gravity: the bumper.
constexpr cpFloat kBumperDrag = 5;
void FloatWithDrag(cpBody* body, cpVect, cpFloat, cpFloat dt) {
  cpBodyUpdateVelocity(body, cpvzero, 1, dt);
  cpBodySetVelocity(body, cpvmult(cpBodyGetVelocity(body), 1 / (1 + dt * kBumperDrag)));
}

}  // namespace

struct ChipmunkPour::Space {
  kit::PourWorld w;
  cpSpace* space = nullptr;
  std::mt19937 random;
  std::vector<int> made;
  std::vector<cpBody*> drops;

  explicit Space(const kit::PourWorld& world)
      : w(world), space(QuietSpaceNew()), random(world.seed), made(world.taps.size(), 0) {
    cpSpaceSetGravity(space, cpv(w.gravity.x, w.gravity.y));
    cpSpaceSetIterations(space, 10);
    // At Chipmunk's default slop of 0.1 a few drops of a pile sink through the floor; even at
    // this one, a pile pressed into the corner of the floor and a wall may lose a drop through the
    // seam (Chipmunk has no continuous collision): the pile check counts it.
    cpSpaceSetCollisionSlop(space, 0.005);
    Build();
  }
  // Chipmunk frees neither the shapes nor the bodies of a space it frees.
  ~Space() {
    std::vector<cpShape*> shapes;
    std::vector<cpBody*> bodies;
    cpSpaceEachShape(
        space, [](cpShape* s, void* to) { static_cast<std::vector<cpShape*>*>(to)->push_back(s); },
        &shapes);
    cpSpaceEachBody(
        space, [](cpBody* b, void* to) { static_cast<std::vector<cpBody*>*>(to)->push_back(b); },
        &bodies);
    cpSpaceFree(space);
    for (cpShape* s : shapes) cpShapeFree(s);
    for (cpBody* b : bodies) cpBodyFree(b);
  }

  void Build() {
    cpBody* ground = cpSpaceGetStaticBody(space);
    for (const kit::BoxPiece& b : w.statics)
      Rub(AddBox(space, ground, b.pos, b.size, b.angleDeg * kDeg2Rad), 0.4f);
    Rub(cpSpaceAddShape(space, cpCircleShapeNew(ground, w.pegRadius, cpv(w.peg.x, w.peg.y))), 0.4f);

    // The glass weighs its walls and floor; the counting area is a sensor of no mass.
    cpBody* glass = cpSpaceAddBody(space, cpBodyNew(0, 0));
    cpBodySetPosition(glass, cpv(w.glass.x, w.glass.y));
    float area = 0;
    for (const kit::BoxPiece& b : w.glassParts) area += b.size.x * b.size.y;
    for (const kit::BoxPiece& b : w.glassParts) {
      cpShape* s = AddBox(space, glass, b.pos, b.size, b.angleDeg * kDeg2Rad);
      cpShapeSetMass(s, w.glassMass * b.size.x * b.size.y / area);
      Rub(s, 0.4f);
    }
    cpShapeSetSensor(AddBox(space, glass, w.glassTrigger.pos, w.glassTrigger.size, 0), true);

    cpBody* bumper = cpSpaceAddBody(space, cpBodyNew(0, 0));
    cpBodySetPosition(bumper, cpv(w.bumper.x, w.bumper.y));
    cpBodySetVelocityUpdateFunc(bumper, FloatWithDrag);
    cpShape* ball = cpSpaceAddShape(space, cpCircleShapeNew(bumper, w.bumperRadius, cpvzero));
    cpShapeSetMass(ball, w.bumperMass);
    Rub(ball, 0.4f);

    for (const kit::LinePiece& l : w.lines) {
      cpBody* line = cpSpaceAddBody(space, cpBodyNew(0, 0));
      const float angle = kit::LineAngle(l);
      for (int i = 0; i < l.segments; ++i) {
        cpShape* s = AddBox(space, line, kit::SegmentMid(l, i),
                            {kit::SegmentLength(l), kit::PourWorld::kLineThickness}, angle);
        cpShapeSetMass(s, kit::LineMass(l) / l.segments);
        Rub(s, 0.4f);
      }
    }
  }

  void Pour() {
    for (size_t t = 0; t < w.taps.size(); ++t) {
      if (made[t] >= kit::PourWorld::kPerTap) continue;
      const kit::TapPiece& tap = w.taps[t];
      const float x = DrawInRange(random, tap.mouth.x - 0.001f, tap.mouth.x + 0.001f);
      const float y = DrawInRange(random, tap.mouth.y - 0.001f, tap.mouth.y + 0.001f);
      cpBody* p =
          cpSpaceAddBody(space, cpBodyNew(w.mass, cpMomentForCircle(w.mass, 0, w.radius, cpvzero)));
      cpBodySetPosition(p, cpv(x, y));
      cpBodySetForce(p, cpv(tap.force.x, tap.force.y));
      Rub(cpSpaceAddShape(space, cpCircleShapeNew(p, w.radius, cpvzero)), w.friction);
      drops.push_back(p);
      ++made[t];
    }
  }
};

ChipmunkPour::ChipmunkPour(const kit::PourWorld& w) : s_(std::make_unique<Space>(w)) {}
ChipmunkPour::~ChipmunkPour() = default;

void ChipmunkPour::Frame() {
  cpSpaceStep(s_->space, s_->w.step);
  s_->Pour();
}

int ChipmunkPour::poured() const {
  return static_cast<int>(s_->drops.size());
}

std::vector<Vec2> ChipmunkPour::drops() const {
  std::vector<Vec2> at;
  at.reserve(s_->drops.size());
  for (const cpBody* b : s_->drops) {
    const cpVect p = cpBodyGetPosition(b);
    at.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  }
  return at;
}

}  // namespace pourly::bench
