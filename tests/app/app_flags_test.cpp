/*
 * Hands argument lists to the parser and checks the options it returns, or the message of the
 * FlagError it throws. A value may follow its flag as the next argument or after an equals sign,
 * while a plain switch refuses one. No program is started and no address is contacted, so the URLs
 * only have to be well formed or deliberately broken.
 */
#include "app/app_flags.h"

#include <gtest/gtest.h>

namespace pourly {
namespace {

// Both forms are mixed in one list, so a flag that took too many or too few arguments would upset
// those after it.
TEST(FlagsTest, ReadsEveryFlagInBothForms) {
  auto f = ParseAppFlags({"--headless", "--scene", "3", "--replay=r.json", "--frames", "20",
                          "--data-dir", "/tmp/d", "--size=720x1280", "--seed", "7", "--backend-url",
                          "http://127.0.0.1:9/", "--check-levels"});
  const AppOptions& o = f.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.checkLevels);
  EXPECT_FALSE(o.pinLevels);
  // Checking and pinning are separate switches, and neither turns the other on.
  EXPECT_TRUE(ParseAppFlags({"--pin-levels"}).options.pinLevels);
  EXPECT_FALSE(ParseAppFlags({"--pin-levels"}).options.checkLevels);
  EXPECT_EQ(o.scene, "3");
  EXPECT_EQ(*o.replay, "r.json");
  EXPECT_EQ(*o.frames, 20);
  EXPECT_EQ(*o.dataDir, "/tmp/d");
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.backendUrl, "http://127.0.0.1:9");  // no trailing slash: paths are appended
}

TEST(FlagsTest, ReadsTheProbeThePushIdAndDeveloperMode) {
  const AppOptions o = ParseAppFlags({"--probe-url", "http://probe.test/generate_204/",
                                      "--push-app-id=app-1", "--dev"})
                           .options;
  EXPECT_EQ(o.probeUrl, "http://probe.test/generate_204/") << "a probe keeps its path";
  EXPECT_EQ(o.pushAppId, "app-1");
  EXPECT_TRUE(o.dev);
  EXPECT_FALSE(ParseAppFlags({}).options.dev);
  EXPECT_THROW(ParseAppFlags({"--dev=1"}), FlagError);
}

TEST(FlagsTest, BadFlagsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // "-3" is taken as the value of --frames and then refused, not read as another flag. Port 99999
  // is above the highest port, 65535, "[::1" lacks its closing bracket, and an empty value after
  // the equals sign counts as no value.
  for (auto& c : std::vector<Case>{
           {{"--bogus"}, "unknown flag \"--bogus\""},
           {{"--frames"}, "--frames needs a value"},
           {{"--frames", "-3"}, "--frames: expected a whole number"},
           {{"--frames", "12x"}, "--frames: expected a whole number"},
           {{"--size", "100"}, "--size: expected WIDTHxHEIGHT"},
           {{"--backend-url", "ftp://x"}, "--backend-url: expected an http:// or https://"},
           {{"--ip-lookup-url", "http://host:99999"}, "--ip-lookup-url: "},
           {{"--device-registry-url", "http://[::1"}, "--device-registry-url: "},
           {{"--headless=yes"}, "--headless takes no value"},
           {{"--scene="}, "--scene needs a value"},
       }) {
    try {
      ParseAppFlags(c.args);
      // Without this line a bad flag that is accepted would pass unnoticed.
      ADD_FAILURE() << c.args[0] << " accepted";
    } catch (const FlagError& e) {
      // Only a part of the message is compared, so its wording may go on after it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace pourly
