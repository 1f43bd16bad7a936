// The passes of the fluid's sub-step: drops pushed apart, out of the bodies, and what touched.
#include <box2d/box2d.h>

#include <cmath>

#include "platform/physics/collider2d.h"
#include "platform/physics/particle_fluid.h"

namespace pourly {
namespace {

constexpr float kTouchSlop = 0.005f;
// How fast two drops that overlapped when a sub-step began may part in it.
constexpr float kPartingSpeed = 0.3f;
constexpr float kSettlingShare = 0.2f;

}  // namespace

// The drops that touch anything, sorted by the grid into flat arrays of their own.
void ParticleFluid::Sort() {
  solid_.clear();
  px_.clear();
  py_.clear();
  for (size_t i = 0; i < x_.size(); ++i) {
    if (!simulated_[i] || !collider_[i] || radius_[i] <= 0) continue;
    solid_.push_back(static_cast<int>(i));
    px_.push_back(x_[i]);
    py_.push_back(y_[i]);
  }
  const int m = static_cast<int>(solid_.size());
  grid_.Build(px_.data(), py_.data(), m, 2 * maxRadius_);
  for (auto* v : {&sx_, &sy_, &sx0_, &sy0_, &sr_, &sw_}) v->resize(static_cast<size_t>(m));
  sp_.assign(static_cast<size_t>(m), kNotPushed);
  sl_.resize(static_cast<size_t>(m));
  std::vector<int> sorted(static_cast<size_t>(m));
  for (int k = 0; k < m; ++k) {
    const auto i = static_cast<size_t>(solid_[static_cast<size_t>(grid_.order()[k])]);
    const auto s = static_cast<size_t>(k);
    sorted[s] = static_cast<int>(i);
    sx_[s] = x_[i];
    sy_[s] = y_[i];
    sx0_[s] = x0_[i];
    sy0_[s] = y0_[i];
    sr_[s] = radius_[i];
    sw_[s] = inverseMass_[i];
    sl_[s] = layer_[i];
  }
  solid_.swap(sorted);  // now by grid slot
}

void ParticleFluid::SubStep(float h, const Rows& rows) {
  Sort();
  FindPairs(rows);
  for (int k = 0; k < settlingPasses; ++k) {
    PushApart(true);
    PushOutOfBodies(h, rows, true);
  }
  LimitParting(h);
  for (int k = 0; k < iterations; ++k) {
    PushApart(false);
    PushOutOfBodies(h, rows, false);
  }
  for (size_t s = 0; s < solid_.size(); ++s) {
    const auto i = static_cast<size_t>(solid_[s]);
    x_[i] = sx_[s];
    y_[i] = sy_[s];
    x0_[i] = sx0_[s];
    y0_[i] = sy0_[s];
    pushedAt_[i] = sp_[s];
  }
}

// Each pair of drops in neighbouring cells once: a drop with those after it in its own cell,
// and with every drop of the four neighbouring cells that come after its cell in grid order
// (the right one and the three above); the other four cells hold drops that came before it.
template <class F>
void ParticleFluid::ForPairs(F&& visit) const {
  const int columns = grid_.columns(), gridRows = grid_.rows();
  const int m = static_cast<int>(solid_.size());
  auto withCell = [&](int a, int n) {
    for (int b = grid_.start(n); b < grid_.start(n + 1); ++b)
      visit(static_cast<size_t>(a), static_cast<size_t>(b));
  };
  for (int a = 0; a < m; ++a) {
    const int c = grid_.cellAt(a);
    const int cx = c % columns, cy = c / columns;
    for (int b = a + 1; b < grid_.start(c + 1); ++b)
      visit(static_cast<size_t>(a), static_cast<size_t>(b));
    if (cx + 1 < columns) withCell(a, c + 1);
    if (cy + 1 < gridRows)
      for (int nx = std::max(cx - 1, 0); nx <= std::min(cx + 1, columns - 1); ++nx)
        withCell(a, c + columns + nx - cx);
  }
}

// The pairs of drops the passes of a sub-step look at: neighbours by the grid that touch each
// other's layers and lie within a radius of touching, where they started or where they are
// going. Found once, as the grid's cells are, with what every pass needs of them, and then read
// in order by every pass.
void ParticleFluid::FindPairs(const Rows& rows) {
  pairs_.clear();
  const float margin = maxRadius_;
  ForPairs([&](size_t sa, size_t sb) {
    if (!((rows[static_cast<size_t>(sl_[sa]) & 31] >> (sl_[sb] & 31)) & 1u)) return;
    const float reach = sr_[sa] + sr_[sb], r2 = (reach + margin) * (reach + margin);
    const float dx = sx_[sb] - sx_[sa], dy = sy_[sb] - sy_[sa];
    const float ox = sx0_[sb] - sx0_[sa], oy = sy0_[sb] - sy0_[sa];
    if (dx * dx + dy * dy >= r2 && ox * ox + oy * oy >= r2) return;
    const float wa = sw_[sa], wb = sw_[sb];
    pairs_.push_back({static_cast<uint32_t>(sa), static_cast<uint32_t>(sb), reach, reach,
                      wa / (wa + wb), wb / (wa + wb)});
  });
}

// Drops that still overlap once settling is done (a tap's new drops lie on its last ones) part
// no faster than kPartingSpeed in the rest of the sub-step: the rest is settling's, over the
// next sub-steps.
void ParticleFluid::LimitParting(float h) {
  const float parting = kPartingSpeed * h;
  for (Pair& pair : pairs_) {
    const float ox = sx0_[pair.b] - sx0_[pair.a], oy = sy0_[pair.b] - sy0_[pair.a];
    const float o2 = ox * ox + oy * oy;
    pair.apart =
        o2 < pair.reach * pair.reach ? std::min(pair.reach, std::sqrt(o2) + parting) : pair.reach;
  }
}

// Drops out of each other. Settling (at the start of a sub-step, before anything moved),
// what already overlapped is put right in place only, where the drops started and where they
// are going alike, as Box2D's position pass does: a new drop made on top of the last one from
// the same tap must not shoot the two apart. Settling takes a share of the overlap each pass,
// so a tap's chain of new drops eases apart instead of being thrown up out of the walls. Then
// every push is motion, and velocity.
void ParticleFluid::PushApart(bool settling) {
  std::vector<float>& px = settling ? sx0_ : sx_;
  std::vector<float>& py = settling ? sy0_ : sy_;
  const float share = settling ? kSettlingShare : 1.0f;
  for (const Pair& pair : pairs_) {
    const size_t sa = pair.a, sb = pair.b;
    const float dx = px[sb] - px[sa], dy = py[sb] - py[sa];
    const float apart = settling ? pair.reach : pair.apart;
    const float d2 = dx * dx + dy * dy;
    if (d2 >= apart * apart) continue;
    const float d = std::sqrt(d2);
    // Two drops at one point part upwards and downwards.
    const float inverse = d > 1e-6f ? 1 / d : 0;
    const float ux = dx * inverse, uy = d > 1e-6f ? dy * inverse : 1;
    const float push = (apart - d) * share;
    const float ax = ux * push * pair.shareA, ay = uy * push * pair.shareA;
    const float bx = ux * push * pair.shareB, by = uy * push * pair.shareB;
    sx_[sa] -= ax;
    sy_[sa] -= ay;
    sx_[sb] += bx;
    sy_[sb] += by;
    if (!settling) continue;
    sx0_[sa] -= ax;
    sy0_[sa] -= ay;
    sx0_[sb] += bx;
    sy0_[sb] += by;
  }
}

void ParticleFluid::PushOutOfBodies(float h, const Rows& rows, bool settling) {
  if (shapes_.empty()) return;
  const auto& shapes = shapes_.shapes();
  auto& bodies = shapes_.bodies();
  for (size_t s = 0; s < sx_.size(); ++s) {
    const uint32_t touches = rows[static_cast<size_t>(sl_[s]) & 31];
    const float r = sr_[s];
    const float moved = std::fabs(sx_[s] - sx0_[s]) + std::fabs(sy_[s] - sy0_[s]);
    shapes_.ForNear(sx_[s], sy_[s], [&](int k) {
      const ParticleShapes::Shape& shape = shapes[static_cast<size_t>(k)];
      if (shape.sensor || !((touches >> (shape.layer & 31)) & 1u)) return;
      const float margin = r + moved;
      if (sx_[s] < shape.box.lowerBound.x - margin || sx_[s] > shape.box.upperBound.x + margin ||
          sy_[s] < shape.box.lowerBound.y - margin || sy_[s] > shape.box.upperBound.y + margin)
        return;
      ParticleShapes::Body& body = bodies[static_cast<size_t>(shape.body)];
      const b2Vec2 start{sx0_[s], sy0_[s]};
      if (settling) {
        // How deep it already was at the start is put right in place only, as between drops.
        const b2Vec2 deep = PushOut(*shape.shape, body.before, body.before, start, start, r);
        sx0_[s] += deep.x;
        sy0_[s] += deep.y;
        sx_[s] += deep.x;
        sy_[s] += deep.y;
        return;
      }
      b2Vec2 push = PushOut(*shape.shape, body.before, body.now, start, {sx_[s], sy_[s]}, r);
      if (push.x == 0 && push.y == 0) return;
      sx_[s] += push.x;
      sy_[s] += push.y;
      // How fast the body's surface went where it pushed: the most it can throw the drop.
      const b2Vec2 at{sx_[s], sy_[s]};
      sp_[s] = std::max(sp_[s], body.body->GetLinearVelocityFromWorldPoint(at).Length());
      if (!body.dynamic) return;
      // What the push gave the drop, the body takes back: the drop's weight, its blows.
      const b2Vec2 j = (-1 / (sw_[s] * h)) * push;
      body.impulse += j;
      body.angularImpulse += b2Cross(at - body.body->GetWorldCenter(), j);
    });
  }
}

void ParticleFluid::Touch(size_t i, Collider2D& other, bool trigger, Vec2 point,
                          Vec2 relativeVelocity, ParticleContactSink& sink) {
  const uint64_t key = other.handle().key();
  uint64_t* now = &touching_[i * kTouches];
  uint8_t& count = touchingCount_[i];
  for (int k = 0; k < count; ++k)
    if (now[k] == key) return;
  if (count < kTouches) now[count++] = key;
  const uint64_t* before = &touched_[i * kTouches];
  for (int k = 0; k < touchedCount_[i]; ++k)
    if (before[k] == key) return;
  sink.Began(*collider_[i], other, trigger, point, relativeVelocity);
}

// What each drop touches at the end of the step, against what it touched at the end of the
// last one: a pair of drops is kept by the drop of the lower id, so it begins once.
void ParticleFluid::FindContacts(const Rows& rows, ParticleContactSink& sink) {
  std::fill(touchingCount_.begin(), touchingCount_.end(), 0);
  for (size_t s = 0; s < solid_.size(); ++s) {
    sx_[s] = x_[static_cast<size_t>(solid_[s])];
    sy_[s] = y_[static_cast<size_t>(solid_[s])];
  }
  ForPairs([&](size_t sa, size_t sb) {
    const float dx = sx_[sb] - sx_[sa], dy = sy_[sb] - sy_[sa];
    const float reach = sr_[sa] + sr_[sb] + kTouchSlop;
    if (dx * dx + dy * dy >= reach * reach ||
        !((rows[static_cast<size_t>(sl_[sa]) & 31] >> (sl_[sb] & 31)) & 1u))
      return;
    auto i = static_cast<size_t>(solid_[sa]), j = static_cast<size_t>(solid_[sb]);
    if (id_[j] < id_[i]) std::swap(i, j);
    const Vec2 mid{(sx_[sa] + sx_[sb]) / 2, (sy_[sa] + sy_[sb]) / 2};
    Touch(i, *collider_[j], false, mid, {vx_[j] - vx_[i], vy_[j] - vy_[i]}, sink);
  });
  const auto& shapes = shapes_.shapes();
  const auto& bodies = shapes_.bodies();
  for (size_t s = 0; s < solid_.size(); ++s) {
    const auto i = static_cast<size_t>(solid_[s]);
    const uint32_t touches = rows[static_cast<size_t>(sl_[s]) & 31];
    const b2Vec2 p{sx_[s], sy_[s]};
    shapes_.ForNear(p.x, p.y, [&](int k) {
      const ParticleShapes::Shape& shape = shapes[static_cast<size_t>(k)];
      if (!shape.collider || !((touches >> (shape.layer & 31)) & 1u)) return;
      const ParticleShapes::Body& body = bodies[static_cast<size_t>(shape.body)];
      if (!Touches(*shape.shape, body.to, p, sr_[s] + (shape.sensor ? 0 : kTouchSlop))) return;
      const b2Vec2 v = body.body->GetLinearVelocityFromWorldPoint(p);
      Touch(i, *shape.collider, shape.sensor, {p.x, p.y}, {v.x - vx_[i], v.y - vy_[i]}, sink);
    });
  }
  touched_.swap(touching_);
  touchedCount_.swap(touchingCount_);
}

ParticleFluid::Hit ParticleFluid::Raycast(Vec2 from, Vec2 to, int mask) const {
  Hit hit;
  const Vec2 d = to - from;
  const float a = d.x * d.x + d.y * d.y;
  if (a <= 0) return hit;
  for (size_t i = 0; i < x_.size(); ++i) {
    if (!collider_[i] || radius_[i] <= 0 ||
        !((static_cast<uint32_t>(mask) >> (layer_[i] & 31)) & 1u))
      continue;
    const Vec2 m{from.x - x_[i], from.y - y_[i]};
    const float b = m.x * d.x + m.y * d.y;
    const float c = m.x * m.x + m.y * m.y - radius_[i] * radius_[i];
    const float disc = b * b - a * c;
    if (disc < 0) continue;
    // A ray that starts inside a drop hits it where it starts.
    const float t = c < 0 ? 0 : (-b - std::sqrt(disc)) / a;
    if (t < 0 || t >= hit.fraction) continue;
    hit.fraction = t;
    hit.collider = collider_[i];
    hit.point = from + d * t;
    hit.normal = c < 0 ? Vec2{} - d / std::sqrt(a) : (hit.point - Vec2{x_[i], y_[i]}) / radius_[i];
  }
  return hit;
}

}  // namespace pourly
