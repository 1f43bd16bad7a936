#pragma once
// The desktop's media volume, the counterpart of a phone's: 16 levels, 0 (silent) to 15, at
// 10 until the player changes it. It is the master volume of every sound the game plays, it
// outlasts the run in the store under a key of the engine's own, and the volume keys step
// it ("-" down, "=" up). A change the player makes shows the volume bar for a moment; the
// window host draws it.
#include <optional>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/frame_ranks.h"

namespace pourly {

class MediaVolume : public Subsystem {
 public:
  static constexpr FramePlace kFrame{kBeforeUpdate, frame_rank::kMediaVolume};
  static constexpr int kMaxLevel = 15;
  static constexpr int kDefaultLevel = 10;
  // Dotted like no key of the game, so the game's keys and this one never meet.
  static constexpr std::string_view kStoreKey = "engine.media_volume";
  static constexpr double kBarSeconds = 1.5;

  MediaVolume();  // of the running engine
  static MediaVolume& Get();

  // The stored level (clamped to 0..15) until the run sets another.
  int level();
  // Clamped to 0..15, kept in the store and applied to every sound; `showBar` shows the
  // volume bar for a moment.
  void SetLevel(int level, bool showBar);
  // The level of this run only (the --volume flag): the stored one is left as it is.
  void UseForRun(int level);

  // Real seconds the bar stays on screen; 0 when it is hidden.
  double barSecondsLeft() const;

  // Each volume key pressed this frame moves the level one step.
  void BeforeUpdate() override;

 private:
  void Apply(int level);

  Engine& engine_;
  std::optional<int> level_;
  std::optional<double> shownAt_;  // real time of the last change the bar shows
};

}  // namespace pourly
