#include "app/physics_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "level/glass_fill.h"
#include "level/particle_generator.h"
#include "level/tags.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/core/time.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/physics_probe.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"

namespace pourly {
namespace {

// Line segments may rest this far inside what they lie on (Box2D keeps contacts about half of
// it deep), but not for long; deeper than kDeep is a fault at once.
constexpr float kShallow = 0.01f;
constexpr int kShallowFrames = 10;
constexpr float kDeep = 0.1f;
// A drop's centre path shorter than this (half its radius) cannot cross a solid's surface.
constexpr float kDropStep = 0.04f;
// Bodies other than drops may stray this far beyond the level before they have left the world.
constexpr float kWorldMargin = 1.0f;

std::string Place(const char* what, Vec2 at, const std::string& in) {
  char text[160];
  std::snprintf(text, sizeof text, "%s at (%.2f, %.2f)%s%s", what, at.x, at.y,
                in.empty() ? "" : " in ", in.c_str());
  return text;
}

bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

bool HasShape(const Rigidbody2D& body) {
  for (const Collider2D* c : body.attachedColliders())
    if (c->fixtureCount() > 0 && !c->isTrigger()) return true;
  return false;
}

uint64_t PairKey(const void* a, const void* b) {
  const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return static_cast<uint64_t>(x) * 0x9e3779b97f4a7c15ull ^ static_cast<uint64_t>(y);
}

}  // namespace

const char* AuditKey(AuditClass c) {
  static const char* const keys[] = {
      "nan",        "drops_escaped", "drops_in_solids",   "lines_in_solids",
      "lines_deep", "speed_spikes",  "glass_through_wall"};
  return keys[static_cast<int>(c)];
}

double SpeedBound::At(double y) const {
  return std::sqrt(tapSpeed * tapSpeed + 2 * gravity * std::max(0.0, top - y)) + 2 * solidSpeed + 1;
}

int PhysicsAudit::violations() const {
  int n = 0;
  for (const AuditFinding& f : findings_) n += f.objects;
  return n;
}

void PhysicsAudit::Report(AuditClass c, uint64_t object, size_t frame, double value,
                          std::string where) {
  AuditFinding& f = findings_[static_cast<int>(c)];
  f.worst = std::max(f.worst, value);
  if (!seen_[static_cast<int>(c)].insert(object).second) return;
  if (f.objects++ == 0) {
    f.firstFrame = static_cast<int>(frame);
    f.where = std::move(where);
  }
}

// The level's inside from its floor and walls, where it has them by the usual names.
void PhysicsAudit::Setup(Engine& engine) {
  setUp_ = true;
  auto box = [&](const char* name) -> std::pair<Vec2, Vec2> {
    GameObject* go = engine.Find(name);
    const BoxCollider2D* c = go ? go->GetComponent<BoxCollider2D>() : nullptr;
    if (!c) return {{}, {}};
    return {go->transform().position().xy() + c->offset(), c->size() * 0.5f};
  };
  if (auto [at, half] = box("Ground"); half.y > 0) box_.floor = at.y + half.y;
  if (auto [at, half] = box("Wall Left"); half.x > 0) {
    box_.left = at.x + half.x;
    box_.wallTop = at.y + half.y;
  }
  if (auto [at, half] = box("Wall Right"); half.x > 0) {
    box_.right = at.x - half.x;
    box_.wallTop = std::min(box_.wallTop, at.y + half.y);
  }
  if (GameObject* g = engine.FindWithTag("GlassParent")) glass_ = g->GetComponent<Rigidbody2D>();
  glassFill_ = engine.FindObjectOfType<GlassFill>();
  bound_.gravity = PhysicsWorld::Current().gravity().magnitude();
  for (GameObject* tap : engine.FindGameObjectsWithTag("Interactive")) {
    bound_.top = std::max<double>(bound_.top, tap->transform().position().y);
    if (const auto* gen = tap->GetComponent<ParticleGenerator>())
      bound_.tapSpeed = std::max<double>(
          bound_.tapSpeed, Vec2{gen->particleForce.x, gen->particleForce.y}.magnitude() *
                               Clock::kFixedDeltaTime);  // a drop's mass is 1
  }
}

PhysicsAudit::Kind PhysicsAudit::KindOf(const Rigidbody2D* body) const {
  if (!body || body->bodyType() != RigidbodyType2D::Dynamic) return Kind::kFixed;
  const GameObject& go = body->gameObject();
  if (go.CompareTag(kParticleTag.name()) || go.CompareTag(kInGlassTag.name())) return Kind::kDrop;
  if (go.name() == "Line") return Kind::kLine;
  if (body == glass_) return Kind::kGlass;
  if (body->freezePositionX() && body->freezePositionY() && body->freezeRotation())
    return Kind::kFixed;
  return Kind::kMoving;
}

PhysicsAudit::Kind PhysicsAudit::KindOf(const Collider2D& c) const {
  return KindOf(c.attachedRigidbody());
}

void PhysicsAudit::Observe(Engine& engine, size_t frame) {
  engine_ = &engine;
  const bool first = !setUp_;
  if (first) Setup(engine);
  PhysicsProbe probe(PhysicsWorld::Current());
  // How fast the script-moved solids go, from their poses a frame apart.
  double fastest = 0;
  probe.ForEachMovedSolid([&](const void* key, Vec2 at, float angle, float reach) {
    auto [it, fresh] = solidPoses_.try_emplace(key, at, angle);
    if (fresh) return;
    const double turn = std::fabs(std::remainder(angle - it->second.second, 2 * std::numbers::pi));
    fastest = std::max<double>(
        fastest, ((at - it->second.first).magnitude() + turn * reach) / Clock::kFixedDeltaTime);
    it->second = {at, angle};
  });
  // A drawn line that tumbles as it falls bats a drop with its end, faster than the line falls.
  for (const Rigidbody2D* rb : probe.bodies())
    if (rb->hasBody() && KindOf(rb) == Kind::kLine)
      fastest =
          std::max<double>(fastest, rb->velocity().magnitude() + std::fabs(rb->angularVelocity()) *
                                                                     kDeg2Rad * probe.Reach(*rb));
  bound_.solidSpeed = std::max(fastest, lastSolidSpeed_);
  lastSolidSpeed_ = fastest;
  if (glass_) glassNow_ = {glass_->position(), glass_->rotation() * kDeg2Rad};
  if (first) glassBefore_ = glassNow_;
  CheckBodies(frame);
  glassBefore_ = glassNow_;
  CheckGlassCount(frame);
  drops_.swap(dropsNow_);
  dropsNow_.clear();
  deepFrames_.swap(deepFramesNow_);
  deepFramesNow_.clear();
}

// Where a point the glass held a frame ago is now, carried along with it.
Vec2 PhysicsAudit::SeenFromGlass(Vec2 p) const {
  const auto& [was, wasAngle] = glassBefore_;
  const auto& [now, angle] = glassNow_;
  const float turn = angle - wasAngle, c = std::cos(turn), s = std::sin(turn);
  const Vec2 r = p - was;
  return now + Vec2{c * r.x - s * r.y, s * r.x + c * r.y};
}

void PhysicsAudit::CheckBodies(size_t frame) {
  PhysicsProbe probe(PhysicsWorld::Current());
  for (const Rigidbody2D* rb : probe.bodies()) {
    if (!rb->hasBody() || !rb->simulated()) continue;
    const GameObject& go = rb->gameObject();
    const Vec2 at = rb->position();
    if (!Finite(at) || !std::isfinite(rb->rotation()) || !Finite(rb->velocity()) ||
        !std::isfinite(rb->angularVelocity())) {
      Report(AuditClass::kNan, go.handle().key(), frame, 0, go.name());
      continue;
    }
    const Kind kind = KindOf(rb);
    if (kind == Kind::kDrop) {
      CheckDrop(*rb, frame);
      continue;
    }
    if (kind == Kind::kLine) CheckLine(*rb, frame);
    // Scripts may take their solids anywhere, and a line cut off before its first segment has
    // nothing to stop its fall: only what physics moves and can hold can leave the world.
    if (kind == Kind::kFixed || !HasShape(*rb)) continue;
    const Vec2 centre = probe.Centre(*rb);  // a line's object stays at the world's origin
    if ((centre.x < box_.left - kWorldMargin || centre.x > box_.right + kWorldMargin ||
         centre.y < box_.floor - kWorldMargin))
      Report(AuditClass::kDropsEscaped, go.handle().key(), frame, box_.floor - centre.y,
             Place(go.name().c_str(), centre, "no level"));
  }
  // Drops of the particle fluid have no Box2D body, and are held to the same rules.
  probe.ForEachDrop([&](const Rigidbody2D& rb) {
    if (!rb.simulated()) return;
    const GameObject& go = rb.gameObject();
    if (!Finite(rb.position()) || !Finite(rb.velocity()))
      Report(AuditClass::kNan, go.handle().key(), frame, 0, go.name());
    else if (KindOf(&rb) == Kind::kDrop)
      CheckDrop(rb, frame);
  });
}

void PhysicsAudit::CheckDrop(const Rigidbody2D& drop, size_t frame) {
  PhysicsProbe probe(PhysicsWorld::Current());
  const GameObject& go = drop.gameObject();
  const uint64_t key = go.handle().key();
  // Where game code put it: a drop made this frame is placed at its tap, and its body goes
  // there at the next step.
  const Vec2 at = go.transform().position().xy();
  const bool counted = go.CompareTag(kInGlassTag.name());
  dropsNow_[key] = {at, counted};
  const auto prev = drops_.find(key);
  const bool seen = prev != drops_.end();
  if (counted && (!seen || !prev->second.counted)) ++countedDrops_;
  if (!(drop.position() == at)) return;
  // A drop fading in heat has no collider left: it rises through anything, as it should.
  const auto& colliders = drop.attachedColliders();
  if (colliders.empty() || !colliders[0]->isActiveAndEnabled() ||
      (colliders[0]->fixtureCount() == 0 && !drop.isParticle()))
    return;
  const bool outside =
      ((at.x < box_.left || at.x > box_.right) && at.y < box_.wallTop) || at.y < box_.floor;
  if (outside)
    Report(AuditClass::kDropsEscaped, key, frame,
           std::max({box_.left - at.x, at.x - box_.right, box_.floor - at.y}),
           Place("drop", at, "no level"));
  probe.ForEachContact(
      drop, [&](const Collider2D& c) { return KindOf(c) == Kind::kFixed; },
      [&](const Collider2D&, const Collider2D& theirs, float depth) {
        if (theirs.OverlapPoint(at))
          Report(AuditClass::kDropsInSolids, key, frame, depth,
                 Place("drop", at, theirs.gameObject().name()));
      });
  // A drop of the fluid has no Box2D contacts to ask: the solids that hold its centre instead.
  if (drop.isParticle())
    probe.ForEachHolding(at, [&](const Collider2D& theirs) {
      if (KindOf(theirs) == Kind::kFixed &&
          PhysicsWorld::Current().matrix().Collides(go.layer(), theirs.gameObject().layer()))
        Report(AuditClass::kDropsInSolids, key, frame, 0,
               Place("drop", at, theirs.gameObject().name()));
    });
  if (seen && (at - prev->second.at).magnitude() > kDropStep) {
    const Vec2 from = prev->second.at;
    const CollisionMatrix& matrix = PhysicsWorld::Current().matrix();
    const int layer = go.layer();
    std::vector<const Collider2D*> entered;
    if (counted && !prev->second.counted && glass_) {
      // The glass may have moved too: its wall is crossed by the drop's path as seen from it,
      // in on one side and out on the other (a drop inside that presses on the wall does not
      // come through it).
      const Vec2 was = SeenFromGlass(from);
      probe.ForEachEntered(was, at, [&](const Collider2D& c) {
        if (c.attachedRigidbody() == glass_) entered.push_back(&c);
      });
      for (const Collider2D* c : entered) {
        bool back = false;
        probe.ForEachEntered(at, was, [&](const Collider2D& o) { back = back || &o == c; });
        if (back)
          Report(AuditClass::kGlassThroughWall, key, frame, 0,
                 Place("drop", at, "through " + c->gameObject().name()));
      }
      entered.clear();
    }
    probe.ForEachEntered(from, at, [&](const Collider2D& c) { entered.push_back(&c); });
    for (const Collider2D* c : entered) {
      const Kind kind = KindOf(*c);
      if (kind != Kind::kFixed || !matrix.Collides(layer, c->gameObject().layer()) ||
          c->OverlapPoint(at))
        continue;
      // In on one side and out on the other: it went through.
      bool back = false;
      probe.ForEachEntered(at, from, [&](const Collider2D& o) { back = back || &o == c; });
      if (back)
        Report(AuditClass::kDropsInSolids, key, frame, (at - from).magnitude(),
               Place("drop", at, "through " + c->gameObject().name()));
    }
  }
  static const int gas = LayerMask::NameToLayer("Gas");
  const double speed = drop.velocity().magnitude();
  if (go.layer() != gas && speed > bound_.At(at.y))
    Report(AuditClass::kSpeedSpikes, key, frame, speed, Place("drop", at, ""));
}

void PhysicsAudit::CheckLine(const Rigidbody2D& line, size_t frame) {
  PhysicsProbe probe(PhysicsWorld::Current());
  const uint64_t key = line.gameObject().handle().key();
  probe.ForEachContact(
      line,
      [&](const Collider2D& c) {
        return KindOf(c) != Kind::kDrop && c.attachedRigidbody() != &line;
      },
      [&](const Collider2D& mine, const Collider2D& theirs, float depth) {
        if (depth <= kShallow) return;
        const std::string in = theirs.gameObject().name();
        if (depth > kDeep)
          Report(AuditClass::kLinesDeep, key, frame, depth,
                 Place("segment", mine.transform().position().xy(), in));
        const int frames = deepFramesNow_[PairKey(&mine, &theirs)] =
            deepFrames_[PairKey(&mine, &theirs)] + 1;
        if (frames >= kShallowFrames)
          Report(AuditClass::kLinesInSolids, key, frame, depth,
                 Place("segment", mine.transform().position().xy(), in));
      });
}

// The glass counts each drop once: never more than the drops that took its tag.
void PhysicsAudit::CheckGlassCount(size_t frame) {
  if (!glassFill_) return;
  const int extra = glassFill_->count() - countedDrops_;
  for (; extra > miscounted_; ++miscounted_)
    Report(AuditClass::kGlassThroughWall, 0x9000000000000000ull + miscounted_, frame, extra,
           "the glass counted " + std::to_string(glassFill_->count()) + " of " +
               std::to_string(countedDrops_) + " drops");
}

}  // namespace pourly
