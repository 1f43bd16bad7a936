// The road a player takes, through the real program on the embedded backend: the main menu,
// the level select, level 1 won, then the regular ad played to its end with the game frozen.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "support/temp_dir.h"

namespace pourly {
namespace {

std::string RunPourly(const std::string& args) {
  std::string cmd = std::string(POURLY_BINARY_DIR) + "/pourly " + args + " 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  return out;
}

TEST(MenuFlowTest, AFirstWinFromTheMenuPlaysTheRegularAdToItsEnd) {
  TempDir data;
  const std::string replay =
      std::string(POURLY_FIXTURES_DIR) + "/replays/menu_to_level1.json";
  const std::string out =
      RunPourly("--headless --replay " + replay + " --data-dir " + data.path().string());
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
