/*
 * Checks the spellings ParseFlags accepts, what options hold when no flag is given, and the input
 * it refuses with FlagError.
 */
#include "platform/host/flags.h"

#include <gtest/gtest.h>

namespace pourly {
namespace {

TEST(FlagsTest, ReadsTheRequestTimeLimitAndTheWaitForTheNetwork) {
  const HostOptions o = ParseFlags({"--http-timeout-ms=750", "--wait-network"}).options;
  EXPECT_EQ(*o.httpTimeoutMs, 750);
  EXPECT_TRUE(o.waitNetwork);
  const HostOptions none = ParseFlags({}).options;
  // A flag that was not given leaves the option empty, which keeps it apart from any number.
  EXPECT_FALSE(none.httpTimeoutMs);
  EXPECT_FALSE(none.waitNetwork);
  EXPECT_THROW(ParseFlags({"--http-timeout-ms", "0"}), FlagError) << "no time at all";
  // A switch takes no value, so even =1 is refused.
  EXPECT_THROW(ParseFlags({"--wait-network=1"}), FlagError);
}

TEST(FlagsTest, VolumeIsALevelFromZeroToFifteen) {
  EXPECT_FALSE(ParseFlags({}).options.volume);
  EXPECT_EQ(ParseFlags({"--volume", "0"}).options.volume, 0);
  EXPECT_EQ(ParseFlags({"--volume=15"}).options.volume, 15);
  // Several of these would pass a lenient number parser: 7.5 and 1e1 start with digits, and " 3"
  // only has a blank in front.
  for (const char* bad : {"16", "-1", "7.5", "loud", "1e1", " 3"}) {
    try {
      ParseFlags({"--volume", bad});
      ADD_FAILURE() << bad << " accepted";
    } catch (const FlagError& e) {
      EXPECT_NE(std::string(e.what()).find("--volume: expected a whole number from 0 to 15"),
                std::string::npos)
          << e.what();
    }
  }
  EXPECT_THROW(ParseFlags({"--volume"}), FlagError);
}

}  // namespace
}  // namespace pourly
