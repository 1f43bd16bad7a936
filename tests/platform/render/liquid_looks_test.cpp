/*
 * Checks how sprite names map to a fill and an edge colour read from JSON. FromJson throws
 * LiquidLooksError with the source name and the path to the bad value, while Load logs such an
 * error and returns looks that answer with defaults. For never fails in these tests: a name
 * without an entry gets the colours of a default LiquidLook.
 */
#include "platform/render/liquid_looks.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

TEST(LiquidLooksTest, EachSpriteHasItsOwnColoursAndOthersPourAsWater) {
  auto looks = LiquidLooks::FromJson(nlohmann::json::parse(R"({
    "lava": {"fill": "#FF6B2C", "edge": "#C2321A"},
    "gas": {"fill": [0.5, 0.5, 1.0], "edge": "#00000080"}})"),
                                     "liquids.json");
  EXPECT_EQ(looks.For("lava").fill, (Rgba8{255, 107, 44, 255}));
  EXPECT_EQ(looks.For("lava").edge, (Rgba8{194, 50, 26, 255}));
  // Fractions scale to 255 and round: 0.5 gives 127.5, stored as 128. With no fourth element,
  // alpha is 255.
  EXPECT_EQ(looks.For("gas").fill, (Rgba8{128, 128, 255, 255}));
  EXPECT_EQ(looks.For("gas").edge, (Rgba8{0, 0, 0, 128}));
  EXPECT_EQ(looks.For("water").fill, LiquidLook{}.fill);
  EXPECT_EQ(looks.For("").edge, LiquidLook{}.edge);
}

TEST(LiquidLooksTest, ABadEntrySaysWhereAndWhat) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"([1, 2])", "liquids.json: expected an object of sprite names"},
      {R"({"lava": "#FF0000"})", "liquids.json: lava: expected {\"fill\": ..., \"edge\": ...}"},
      {R"({"lava": {"fill": "#FF0000"}})", "liquids.json: lava.edge: missing"},
      {R"({"lava": {"fill": "red", "edge": "#000000"}})",
       "liquids.json: lava.fill: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      LiquidLooks::FromJson(nlohmann::json::parse(c.json), "liquids.json");
      ADD_FAILURE() << "accepted";
    } catch (const LiquidLooksError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(LiquidLooksTest, AnUnreadableFileIsLoggedAndLeavesTheDefaults) {
  TempDir dir;
  const auto file = dir.path() / "liquids.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before Load
  // reads it.
  std::ofstream(file) << R"({"lava": {"fill": "#FF0000", "edge": "oops"}})";
  LogCapture log;
  LiquidLooks looks = LiquidLooks::Load(file);
  // The fill here is valid, yet the bad edge discards it too, so no half-read entry is used.
  EXPECT_EQ(looks.For("lava").fill, LiquidLook{}.fill);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("liquids.json: lava.edge: expected a colour"),
            std::string::npos)
      << log.lines()[0].text;
  EXPECT_EQ(LiquidLooks::Load(dir.path() / "none.json").For("lava").fill, LiquidLook{}.fill);
}

TEST(LiquidLooksTest, TheShippedLooksGiveWaterLavaAndGasTheirOwnColours) {
  LogCapture log;
  auto looks =
      LiquidLooks::Load(std::filesystem::path(POURLY_ASSETS_DIR) / "sprites" / "liquids.json");
  // Load reports a bad file only through the log, so silence here shows that the shipped file
  // parsed.
  EXPECT_TRUE(log.lines().empty());
  const LiquidLook& water = looks.For("particle_water");
  const LiquidLook& lava = looks.For("particle_lava");
  const LiquidLook& gas = looks.For("particle_gas");
  EXPECT_NE(water.fill, lava.fill);
  EXPECT_NE(water.fill, gas.fill);
  EXPECT_NE(lava.fill, gas.fill);
  // An unlisted name would return exactly the default fill, so a different one proves the entry
  // exists.
  EXPECT_NE(lava.fill, LiquidLook{}.fill) << "lava is listed";
  EXPECT_NE(gas.fill, LiquidLook{}.fill) << "gas is listed";
  for (const LiquidLook* l : {&water, &lava, &gas})
    EXPECT_LT(l->edge.r + l->edge.g + l->edge.b, l->fill.r + l->fill.g + l->fill.b)
        << "the rim is darker than the fill";
}

}  // namespace
}  // namespace pourly
