// Presses on the "Try again" panel stay with the panel: played by the real program on level 1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/host/replay.h"
#include "support/run_pourly.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

// Frame of the drag: well after a tap at frame 10 has lost the level (its pour ends, no drop is
// counted, the retry panel shows).
constexpr size_t kDragAt = 700;

// Level 1 on a 1080 x 1920 screen; with `tap`, a tap that starts the pour and loses the level
// first. Then a drag across the retry panel's board, below its two buttons.
Replay DragReplay(bool tap) {
  Replay r;
  auto frame = [](bool pressed, bool held, bool released, Vec2 at) {
    ReplayFrame f;
    f.pressed = pressed;
    f.held = held;
    f.released = released;
    f.position = at;
    return f;
  };
  r.frames.resize(kDragAt);
  if (tap) {
    r.frames[10] = frame(true, true, false, {540, 400});
    r.frames[11] = frame(false, false, true, {540, 400});
  }
  for (int i = 0; i <= 24; ++i)
    r.frames.push_back(frame(i == 0, true, false, {300.0f + 20 * i, 1180}));
  r.frames.push_back(frame(false, false, true, {780, 1180}));
  return r;
}

nlohmann::json Summary(const Replay& replay) {
  TempDir dir;
  replay.Save(dir.path() / "drag.json");
  const std::string out =
      testing::RunPourly("--headless --scene 1 --replay " + (dir.path() / "drag.json").string() +
                         " --data-dir " + dir.path().string())
          .out;
  return nlohmann::json::parse(out);
}

TEST(PanelInputTest, ADragOverTheRetryPanelDrawsNothingAndTheSameDragWithoutItDraws) {
  const auto lost = Summary(DragReplay(true));
  EXPECT_EQ(lost["result"], "lost") << lost;
  EXPECT_EQ(lost["strokes"], 0) << lost;
  EXPECT_EQ(lost["ink"], 1) << lost;

  const auto open = Summary(DragReplay(false));
  EXPECT_EQ(open["strokes"], 1) << open;
  EXPECT_LT(open["ink"].get<double>(), 1) << open;
  EXPECT_TRUE(open["physics_started"]) << open;
}

}  // namespace
}  // namespace pourly
