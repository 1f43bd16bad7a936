#pragma once
// The watch that --audit-physics keeps over one run of a level: after every frame it checks
// what a player must be able to trust of the physics, and keeps, per kind of fault, which
// objects broke it, when first, and how badly.
//   nan                 a body's pose or motion is not a finite number
//   drops_escaped       a drop's centre is outside the level (beside a wall, below the
//                       floor), or any body left the world around it
//   drops_in_solids     a drop's centre is inside a solid that only scripts move (static,
//                       kinematic, or a body held still on every axis), or its path of one
//                       frame went through one
//   lines_in_solids     a drawn line's segment is more than 0.01 inside any other solid for
//                       10 frames or more in a row
//   lines_deep          ... more than 0.1 inside, at any frame
//   speed_spikes        a drop moves faster than gravity and the taps can make it (see
//                       SpeedBound)
//   glass_through_wall  the glass counted a drop that came in through its wall, or counted
//                       one drop twice
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace pourly {

class Collider2D;
class Engine;
class GlassFill;
class Rigidbody2D;

enum class AuditClass {
  kNan,
  kDropsEscaped,
  kDropsInSolids,
  kLinesInSolids,
  kLinesDeep,
  kSpeedSpikes,
  kGlassThroughWall,
  kCount
};
inline constexpr int kAuditClasses = static_cast<int>(AuditClass::kCount);
// The JSON key of each class, in the order above.
const char* AuditKey(AuditClass c);

// What one class saw in one run.
struct AuditFinding {
  int objects = 0;     // distinct objects that broke it
  int firstFrame = 0;  // 0: never
  double worst = 0;    // depth, speed over its bound, ...
  std::string where;   // the first one: "drop at (1.20, -7.31) in Ground"
};

// The faster-than-physics bound of a drop at height y: with no work done on it but gravity's
// and the tap's one push, v^2/2 + g y stays at most what it had at the highest place a drop or
// a line can start from, so |v| <= sqrt(vTap^2 + 2 g (top - y)); a solid moved by a script, or
// a drawn line (whose end, as it tumbles, moves faster than it falls), can hand on its own
// speed, twice over where it bounces; and 1 unit/s is left for the solver's rounding.
struct SpeedBound {
  double gravity = 9.81;
  double top = 5.2;
  double tapSpeed = 0;
  double solidSpeed = 0;  // the fastest point of a script-moved solid or a drawn line this frame
  double At(double y) const;
};

class PhysicsAudit {
 public:
  // After each frame of the run.
  void Observe(Engine& engine, size_t frame);
  const std::array<AuditFinding, kAuditClasses>& findings() const { return findings_; }
  int violations() const;

 private:
  struct Box {
    float left = -4.5f, right = 4.5f, floor = -7.0f, wallTop = 10.0f;
  };
  enum class Kind { kDrop, kLine, kFixed, kMoving, kGlass };
  struct DropState {
    Vec2 at;
    bool counted;
  };
  void Setup(Engine& engine);
  void Report(AuditClass c, uint64_t object, size_t frame, double value, std::string where);
  Kind KindOf(const Collider2D& c) const;
  Kind KindOf(const Rigidbody2D* body) const;
  void CheckBodies(size_t frame);
  void CheckDrop(const Rigidbody2D& drop, size_t frame);
  void CheckLine(const Rigidbody2D& line, size_t frame);
  void CheckGlassCount(size_t frame);
  Vec2 SeenFromGlass(Vec2 p) const;

  Engine* engine_ = nullptr;
  bool setUp_ = false;
  Box box_;
  SpeedBound bound_;
  const Rigidbody2D* glass_ = nullptr;
  Ref<GlassFill> glassFill_;
  std::array<AuditFinding, kAuditClasses> findings_{};
  std::array<std::unordered_set<uint64_t>, kAuditClasses> seen_;
  std::unordered_map<uint64_t, DropState> drops_, dropsNow_;
  std::unordered_map<uint64_t, int> deepFrames_, deepFramesNow_;        // segment and solid pairs
  std::unordered_map<const void*, std::pair<Vec2, float>> solidPoses_;  // by its body
  double lastSolidSpeed_ = 0;
  std::pair<Vec2, float> glassBefore_{}, glassNow_{};  // the glass's pose, a frame ago and now
  int countedDrops_ = 0;
  int miscounted_ = 0;
};

}  // namespace pourly
