// The audit's strokes are the difficulty tool's: the same numbers for the same seed and index,
// and replays laid out as the tool writes them.
#include "app/stroke_distribution.h"

#include <gtest/gtest.h>

#include "app/sha512.h"

namespace pourly {
namespace {

TEST(StrokeDistribution, DrawsTheToolsStrokes) {
  // random_stroke(seed, i) of tools/levels/difficulty, printed by the tool's own language.
  struct Case {
    int seed, i;
    WorldStroke want;
  } cases[] = {
      {1, 12, {3.10252733012263, -1.1453983638993765, 0.07551898497358067, -2.7710149532035415}},
      {1, 15, {2.244764755544286, 2.5440981419025386, -0.6399866078025327, -1.0360047323386596}},
      {1, 2, {-1.0676378818751573, 3.006593057728918, -2.538732570159761, 2.1285710735158485}},
      {1, 18, {0.17482508124081342, 2.234574737586562, 0.44293938113482934, 4.708219916574481}},
      {13, 0, {1.5145175626038014, -6.460034368549099, 0.2763651032367205, -4.348251204342237}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seed) + ":" + std::to_string(c.i));
    const WorldStroke got = RandomStroke(c.seed, c.i);
    EXPECT_DOUBLE_EQ(got.x0, c.want.x0);
    EXPECT_DOUBLE_EQ(got.y0, c.want.y0);
    EXPECT_DOUBLE_EQ(got.x1, c.want.x1);
    EXPECT_DOUBLE_EQ(got.y1, c.want.y1);
  }
}

TEST(StrokeDistribution, Sha512OfKnownTexts) {
  auto hex = [](std::string_view text) {
    std::string out;
    for (uint8_t b : Sha512(text)) {
      static const char* digits = "0123456789abcdef";
      out += digits[b >> 4];
      out += digits[b & 15];
    }
    return out;
  };
  EXPECT_EQ(hex("abc").substr(0, 32), "ddaf35a193617abacc417349ae204131");
  // 112 bytes: the padding spills into a second block.
  EXPECT_EQ(hex(std::string(112, 'a')).substr(0, 16), "c01d080efd492776");
}

TEST(StrokeDistribution, FramesAsTheToolWritesThem) {
  // A stroke of 0.5 units: a press and a held frame at the start, three steps, the release;
  // pixels to a tenth, 120 a unit, from the screen's top-left.
  const auto frames = StrokeFrames({{0, 0}, {0.5, 0}});
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_TRUE(frames[0].value("pressed", false));
  EXPECT_TRUE(frames[1].value("held", false) && !frames[1].value("pressed", false));
  EXPECT_TRUE(frames[5].value("released", false) && !frames[5].value("held", false));
  EXPECT_DOUBLE_EQ(frames[0]["x"].get<double>(), 540.0);
  EXPECT_DOUBLE_EQ(frames[0]["y"].get<double>(), 960.0);
  EXPECT_DOUBLE_EQ(frames[2]["x"].get<double>(), 560.0);
  EXPECT_DOUBLE_EQ(frames[4]["x"].get<double>(), 600.0);
  EXPECT_DOUBLE_EQ(frames[5]["x"].get<double>(), 600.0);
}

}  // namespace
}  // namespace pourly
