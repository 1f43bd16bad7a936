// The road a player takes, through the real program on the embedded backend: the main menu,
// the level select, level 1 won, then the regular ad played to its end with the game frozen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_pourly.h"
#include "support/temp_dir.h"

namespace pourly {
namespace {

TEST(MenuFlowTest, AFirstWinFromTheMenuPlaysTheRegularAdToItsEnd) {
  TempDir data;
  const std::string replay = std::string(POURLY_FIXTURES_DIR) + "/replays/menu_to_level1.json";
  const std::string out =
      testing::RunPourly("--headless --replay " + replay + " --data-dir " + data.path().string())
          .out;
  ASSERT_FALSE(out.empty());
  const auto summary = nlohmann::json::parse(out);
  EXPECT_EQ(summary["scene"], "1");
  EXPECT_EQ(summary["result"], "won");
  EXPECT_EQ(summary["ads_started"], 1) << out;
  EXPECT_EQ(summary["ads_completed"], 1) << out;
  EXPECT_EQ(summary["ads_failed"], 0) << out;
}

}  // namespace
}  // namespace pourly
