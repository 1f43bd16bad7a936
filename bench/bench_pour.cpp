// The pour: three taps, a glass, two drawn lines of 30 segments, a peg, a plank and a
// bumper; 1,200 frames of 1/60 s. Once through the whole engine (objects, transforms,
// behaviours, the physics layer) and once in bare Box2D with the same bodies, fixtures and
// step settings, so the engine's overhead is the ratio of the two. The argument is the
// number of particles poured in all. One iteration is one whole run; only its frames are
// timed. Run on one core: taskset -c 0 build/bench/bench_pour
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "app/game_hooks.h"
#include "level/dynamic_particle.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/core/resources.h"

namespace pourly {
namespace {

constexpr int kFrames = 1200;
constexpr float kStep = 1.0f / 60;
constexpr float kLineMassFactor = 500;

// ---- the world, described once for both runs ----

struct BoxSpec {
  Vec2 pos, size;
  float angleDeg = 0;
};
struct LineSpec {
  Vec2 from, to;
  int segments = 30;
};
struct TapSpec {
  Vec2 mouth, force;
};

struct PourWorld {
  std::vector<BoxSpec> statics{{{0, -7.5f}, {9, 1}},
                               {{-4.9f, 0}, {0.8f, 20}},
                               {{4.9f, 0}, {0.8f, 20}},
                               {{0.05f, -0.41f}, {1.2f, 0.3f}, -14.04f}};  // the plank
  Vec2 peg{-3.1f, 0.325f};
  float pegRadius = 0.2f;
  Vec2 glass{3.65f, -5.61f};
  float glassMass = 200;
  // Walls and floor of the glass, local to it, and the counting area (a trigger).
  std::vector<BoxSpec> glassParts{
      {{-0.68f, 0}, {0.14f, 2.6f}}, {{0.68f, 0}, {0.14f, 2.6f}}, {{0, -1.2f}, {1.5f, 0.3f}}};
  BoxSpec glassTrigger{{0, -0.15f}, {1.0f, 1.7f}};
  Vec2 bumper{2.6f, 2.6f};
  float bumperRadius = 0.35f, bumperMass = 50, bumperDrag = 5;
  std::vector<LineSpec> lines{{{-3.4f, 0.6f}, {0.6f, -0.4f}}, {{-4.2f, -3.0f}, {-1.0f, -3.6f}}};
  std::vector<TapSpec> taps{
      {{-3.3f, 6.2f}, {30, -10}}, {{-2.5f, 6.8f}, {30, -10}}, {{-4.05f, 5.4f}, {0, -10}}};
  // The particle, as the template has it.
  float radius = 0.08f, friction = 0.05f, mass = 1, angularDrag = 0.05f;

  // Where particle i of a tap appears: the tap's mouth with the generator's jitter.
  std::vector<Vec2> jitter;
  explicit PourWorld(int particles) {
    std::mt19937 g(7);
    std::uniform_real_distribution<float> d(-0.001f, 0.001f);
    for (int i = 0; i < particles; ++i) jitter.push_back({d(g), d(g)});
  }
};

Vec2 SegmentMid(const LineSpec& l, int i) {
  Vec2 a = l.from + (l.to - l.from) * (static_cast<float>(i) / l.segments);
  Vec2 b = l.from + (l.to - l.from) * (static_cast<float>(i + 1) / l.segments);
  return (a + b) / 2;
}
float SegmentLength(const LineSpec& l) {
  return Vec2::Distance(l.from, l.to) / l.segments;
}
float LineAngle(const LineSpec& l) {
  return std::atan2(l.to.y - l.from.y, l.to.x - l.from.x);
}

// ---- through the engine ----

// Pours like a tap, but a set number of particles: one per frame until its share is out.
class BenchTap : public Behaviour {
 public:
  int quota = 0;
  Vec2 force{};
  const std::vector<Vec2>* jitter = nullptr;
  int first = 0;  // this tap's first entry in the jitter list
  int made = 0;
  Transform* parent = nullptr;
  void Update() override {
    if (made >= quota) return;
    GameObject* p = Instantiate(*Resources::Load("DynamicParticle"));
    p->GetComponent<Rigidbody2D>()->AddForce(force);
    p->GetComponent<DynamicParticle>()->SetState(DynamicParticle::WATER);
    Vec3 at = transform().position();
    Vec2 j = (*jitter)[first + made];
    p->transform().SetPosition({at.x + j.x, at.y + j.y, 0});
    p->transform().SetParent(parent, true);
    ++made;
  }
};

GameObject* Box(const BoxSpec& b, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create("Box");
  if (parent) go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition({b.pos.x, b.pos.y, 0});
  go->transform().SetLocalEulerAngles({0, 0, b.angleDeg});
  go->AddComponent<BoxCollider2D>()->SetSize(b.size);
  return go;
}

void BuildEngineWorld(const PourWorld& w, int particles) {
  for (const BoxSpec& b : w.statics) Box(b);
  GameObject* peg = GameObject::Create("Peg");
  peg->transform().SetPosition({w.peg.x, w.peg.y, 0});
  peg->AddComponent<CircleCollider2D>()->SetRadius(w.pegRadius);

  GameObject* glass = GameObject::Create("Glass");
  glass->transform().SetPosition({w.glass.x, w.glass.y, 0});
  for (const BoxSpec& b : w.glassParts) Box(b, &glass->transform());
  Box(w.glassTrigger, &glass->transform())->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  auto* glassBody = glass->AddComponent<Rigidbody2D>();
  glassBody->SetMass(w.glassMass);

  GameObject* bumper = GameObject::Create("Bumper");
  bumper->transform().SetPosition({w.bumper.x, w.bumper.y, 0});
  bumper->AddComponent<CircleCollider2D>()->SetRadius(w.bumperRadius);
  auto* bumperBody = bumper->AddComponent<Rigidbody2D>();
  bumperBody->SetGravityScale(0);
  bumperBody->SetMass(w.bumperMass);
  bumperBody->SetLinearDrag(w.bumperDrag);

  // The lines as the level controller leaves them: segments on children, automatic mass
  // times 500, continuous collision.
  for (const LineSpec& l : w.lines) {
    GameObject* line = GameObject::Create("Line");
    for (int i = 0; i < l.segments; ++i) {
      GameObject* seg = GameObject::Create("Collider");
      Vec2 mid = SegmentMid(l, i);
      seg->transform().SetPosition({mid.x, mid.y, 0});
      seg->transform().SetEulerAngles({0, 0, LineAngle(l) * kRad2Deg});
      seg->transform().SetParent(&line->transform(), true);
      seg->AddComponent<BoxCollider2D>()->SetSize({SegmentLength(l), 0.05f});
    }
    auto* rb = line->AddComponent<Rigidbody2D>();
    rb->SetUseAutoMass(true);
    float m = rb->mass();
    rb->SetUseAutoMass(false);
    rb->SetMass(m * kLineMassFactor);
    rb->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  }

  GameObject* fluid = GameObject::Create("Fluid");
  const int taps = static_cast<int>(w.taps.size());
  for (int t = 0; t < taps; ++t) {
    GameObject* go = GameObject::Create("Tap");
    go->transform().SetPosition({w.taps[t].mouth.x, w.taps[t].mouth.y, 0});
    auto* tap = go->AddComponent<BenchTap>();
    tap->quota = particles / taps + (t < particles % taps ? 1 : 0);
    tap->force = w.taps[t].force;
    tap->jitter = &w.jitter;
    tap->first = t * (particles / taps + 1);
    tap->parent = &fluid->transform();
  }
}

// The bare run builds its particle from the numbers above; the engine's comes from the
// template, so they must agree.
bool SameParticle(const PourWorld& w) {
  GameObject* t = Resources::Load("DynamicParticle");
  auto* c = t ? t->GetComponent<CircleCollider2D>() : nullptr;
  auto* rb = t ? t->GetComponent<Rigidbody2D>() : nullptr;
  return c && rb && c->radius() == w.radius && c->friction() == w.friction && c->density() == 1 &&
         c->bounciness() == 0 && rb->mass() == w.mass && rb->angularDrag() == w.angularDrag &&
         rb->linearDrag() == 0 && !rb->useAutoMass();
}

void BM_PourEngine(benchmark::State& state) {
  Log::SetEcho(false);
  static bool registered = [] {
    RegisterGameTypes();
    TypeRegistry::Register<BenchTap>("BenchTap");
    return true;
  }();
  (void)registered;
  const int particles = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    PourWorld w(particles + 8);
    EngineOptions options;
    options.build = BuildConfig::Load(options.assets / "build.json");
    Engine engine(options);
    if (!SameParticle(w)) state.SkipWithError("the particle template differs from the bare one");
    BuildEngineWorld(w, particles);
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) engine.Frame(kStep);
    auto end = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    const auto poured = engine.FindObjectsOfType<DynamicParticle>().size();
    if (static_cast<int>(poured) != particles) state.SkipWithError("the taps poured too few");
  }
  state.counters["ms_per_frame"] =
      benchmark::Counter(seconds * 1000 / kFrames, benchmark::Counter::kAvgIterations);
}

// ---- bare Box2D ----

b2Body* BareBody(b2World& world, b2BodyType type, Vec2 at, float angle = 0) {
  b2BodyDef def;
  def.type = type;
  def.position.Set(at.x, at.y);
  def.angle = angle;
  def.angularDamping = 0.05f;  // the engine's default for every body
  return world.CreateBody(&def);
}

void BareBox(b2Body* body, const BoxSpec& b, bool sensor = false, float angleRad = 0) {
  b2PolygonShape shape;
  shape.SetAsBox(b.size.x / 2, b.size.y / 2, {b.pos.x, b.pos.y}, b.angleDeg * kDeg2Rad + angleRad);
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1;
  def.friction = 0.4f;
  def.isSensor = sensor;
  body->CreateFixture(&def);
}

void BareCircle(b2Body* body, float radius) {
  b2CircleShape c;
  c.m_radius = radius;
  b2FixtureDef def;
  def.shape = &c;
  def.density = 1;
  def.friction = 0.4f;
  body->CreateFixture(&def);
}

void SetMass(b2Body* body, float mass) {
  b2MassData md;
  body->GetMassData(&md);
  float ic = md.I - md.mass * b2Dot(md.center, md.center);
  ic *= mass / md.mass;
  md.I = ic + mass * b2Dot(md.center, md.center);
  md.mass = mass;
  body->SetMassData(&md);
}

void BuildBareWorld(b2World& world, const PourWorld& w) {
  for (const BoxSpec& b : w.statics) {
    b2Body* body = BareBody(world, b2_staticBody, b.pos, b.angleDeg * kDeg2Rad);
    BareBox(body, {{0, 0}, b.size});
  }
  BareCircle(BareBody(world, b2_staticBody, w.peg), w.pegRadius);
  b2Body* glass = BareBody(world, b2_dynamicBody, w.glass);
  for (const BoxSpec& b : w.glassParts) BareBox(glass, b);
  BareBox(glass, w.glassTrigger, true);
  SetMass(glass, w.glassMass);

  b2Body* bumper = BareBody(world, b2_dynamicBody, w.bumper);
  BareCircle(bumper, w.bumperRadius);
  bumper->SetGravityScale(0);
  bumper->SetLinearDamping(w.bumperDrag);
  SetMass(bumper, w.bumperMass);

  for (const LineSpec& l : w.lines) {
    b2Body* line = BareBody(world, b2_dynamicBody, {0, 0});
    for (int i = 0; i < l.segments; ++i)
      BareBox(line, {SegmentMid(l, i), {SegmentLength(l), 0.05f}}, false, LineAngle(l));
    SetMass(line, line->GetMass() * kLineMassFactor);
    line->SetBullet(true);
  }
}

void BM_PourBare(benchmark::State& state) {
  const int particles = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    PourWorld w(particles + 8);
    b2World world(b2Vec2(0, -9.81f));
    BuildBareWorld(world, w);
    const int taps = static_cast<int>(w.taps.size());
    std::vector<int> made(taps, 0);
    b2CircleShape circle;
    circle.m_radius = w.radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    fixture.friction = w.friction;
    int count = 0;
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      world.Step(kStep, 8, 3);
      for (int t = 0; t < taps; ++t) {
        const int quota = particles / taps + (t < particles % taps ? 1 : 0);
        if (made[t] >= quota) continue;
        Vec2 j = w.jitter[t * (particles / taps + 1) + made[t]];
        b2Body* p = BareBody(world, b2_dynamicBody, w.taps[t].mouth + j);
        p->CreateFixture(&fixture);
        SetMass(p, w.mass);
        p->ApplyForceToCenter({w.taps[t].force.x, w.taps[t].force.y}, true);
        ++made[t];
        ++count;
      }
    }
    auto end = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (count != particles) state.SkipWithError("poured too few");
  }
  state.counters["ms_per_frame"] =
      benchmark::Counter(seconds * 1000 / kFrames, benchmark::Counter::kAvgIterations);
}

// Five runs each; the median is the figure to read. Runs of the two kinds can be mixed with
// --benchmark_enable_random_interleaving=true, so that a busy machine weighs on both alike.
void PourSizes(benchmark::internal::Benchmark* b) {
  b->Arg(540)->Arg(900)->UseManualTime()->Iterations(1)->Repetitions(5);
  b->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PourEngine)->Apply(PourSizes);
BENCHMARK(BM_PourBare)->Apply(PourSizes);

}  // namespace
}  // namespace pourly

BENCHMARK_MAIN();
