/*
 * Checks scripted input: JSON becomes a Replay, Apply copies one of its frames into an InputState,
 * and ToJson or Save writes it back. The tests cover what a frame may leave out, how typed text
 * and keys reach the input, round trips through JSON and a file, and the messages for malformed
 * scripts. An InputState is reused over several Apply calls, so values left from an earlier frame
 * would show.
 */
#include "platform/host/replay.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pourly {
namespace {

TEST(ReplayTest, FlagsDefaultAndPositionsCarryOver) {
  auto r = Replay::FromJson(nlohmann::json::parse(R"({
    "screen": {"width": 540, "height": 960},
    "frames": [{"pressed": true, "x": 10, "y": 20}, {"held": true, "x": 15}, {"released": true}, {},
               {"keys": ["Delete"]}]})"),
                            "r.json");
  ASSERT_EQ(r.frames.size(), 5u);
  EXPECT_TRUE(r.frames[0].held);  // a press is also a hold
  // Frame 1 gives x but no y, so y stays 20 from frame 0.
  EXPECT_EQ(r.frames[1].position, (Vec2{15, 20}));
  EXPECT_TRUE(r.frames[2].released);
  EXPECT_FALSE(r.frames[3].held);
  EXPECT_EQ(r.frames[4].keys, std::vector<Key>{Key::Delete});

  InputState in;
  r.Apply(1, in);
  // Apply also hands over the script's screen size, not just the pointer.
  EXPECT_EQ(in.screenWidth, 540);
  EXPECT_TRUE(in.held);
  EXPECT_FALSE(in.backspace);
  r.Apply(99, in);  // past the end: idle where the pointer was
  EXPECT_FALSE(in.held || in.pressed || in.released);
  EXPECT_EQ(in.position, (Vec2{15, 20}));
}

TEST(ReplayTest, NameEntryKeysTypeAndSubmit) {
  auto r = Replay::FromJson(nlohmann::json::parse(R"({"frames": [
    {"text": "Ann"}, {"keys": ["Backspace"]}, {"keys": ["Enter"]}]})"),
                            "r.json");
  // One InputState serves the three frames. "Ann" must be gone after frame 1 and the backspace
  // flag after frame 2, or a letter or deletion would repeat.
  InputState in;
  r.Apply(0, in);
  EXPECT_EQ(in.text, "Ann");
  r.Apply(1, in);
  EXPECT_TRUE(in.backspace) << "the selected field drops a character";
  EXPECT_EQ(in.text, "");
  r.Apply(2, in);
  EXPECT_FALSE(in.backspace);
  EXPECT_TRUE(in.keyPressed(Key::Enter));
  EXPECT_EQ(r.ToJson()["frames"][1]["keys"][0], "Backspace");
}

TEST(ReplayTest, SaveAndLoadGiveTheSameFrames) {
  Replay r;
  // A short drag: press at (1, 2), move to (3, 2) while held, then release with Escape down.
  r.frames = {{true, true, false, {1, 2}, {}, ""},
              {false, true, false, {3, 2}, {}, ""},
              {false, false, true, {3, 2}, {Key::Escape}, ""}};
  auto file = ProcessTempDir() / "replay-roundtrip.json";
  r.Save(file);
  Replay back = Replay::Load(file);
  // Stops here on a wrong count, since the loop below indexes three frames.
  ASSERT_EQ(back.frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.frames[i].position, r.frames[i].position);
    EXPECT_EQ(back.frames[i].held, r.frames[i].held);
    EXPECT_EQ(back.frames[i].keys, r.frames[i].keys);
  }
}

TEST(ReplayTest, VolumeKeysAreNamedMinusAndEquals) {
  const auto j =
      nlohmann::json::parse(R"({"frames": [{"keys": ["-", "=", "-"]}, {"keys": ["="]}]})");
  Replay r = Replay::FromJson(j, "r.json");
  // The key list keeps its order and its repeats: "-", "=", "-" stays three entries.
  EXPECT_EQ(r.frames[0].keys, (std::vector<Key>{Key::VolumeDown, Key::VolumeUp, Key::VolumeDown}));
  EXPECT_EQ(r.frames[1].keys, std::vector<Key>{Key::VolumeUp});
  // Just the frames are compared, because the input names no screen size.
  EXPECT_EQ(r.ToJson()["frames"], j["frames"]);
}

TEST(ReplayTest, BadFilesNameThePlace) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Each message is searched for as a part of the error text, so a case can leave out the file
  // name or the end of the sentence.
  for (auto& c :
       {Case{R"({"frames": [{}, {"x": "left"}]})", "r.json: frames[1].x: expected a number"},
        Case{R"({"frames": [{"held": 1}]})", "frames[0].held: expected true or false"},
        Case{R"({"frames": [{"keys": ["Space"]}]})", "frames[0].keys: expected"},
        Case{R"({"frames": [{"jump": true}]})", "frames[0]: unknown member \"jump\""},
        Case{R"({"screen": {"width": 0, "height": 5}, "frames": []})", "screen.width"},
        Case{R"({"frame": []})", "r.json: frames: expected a list"},
        Case{R"([1, 2])", "r.json: expected an object"}}) {
    try {
      Replay::FromJson(nlohmann::json::parse(c.text), "r.json");
      // Reached when no error was thrown; the text shows which case was accepted.
      ADD_FAILURE() << c.text;
    } catch (const ReplayError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pourly
