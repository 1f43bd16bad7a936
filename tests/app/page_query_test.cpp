/*
 * Checks how a web page's query string becomes the game's command-line flags. PageFlags gets the
 * query and the page's origin; the wanted list is the translated page keys followed by four
 * service addresses. A second test feeds that list to ParseAppFlags, so both ends must agree on
 * the flag spelling.
 */
#include "app/page_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_flags.h"

namespace pourly {
namespace {

using Flags = std::vector<std::string>;

Flags Services(const std::string& backend) {
  return {"--backend-url=" + backend, "--ip-lookup-url=" + backend,
          "--device-registry-url=" + backend, "--probe-url=" + backend + "/generate_204"};
}

Flags Join(Flags a, const Flags& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PageQueryTest, KnownKeysBecomeFlags) {
  const std::string origin = "http://127.0.0.1:8029";
  const std::vector<std::pair<std::string, Flags>> cases = {
      {"", Services(origin)},
      {"?", Services(origin)},
      {"?scene=1&replay=/assets/solutions/1.json",
       Join({"--scene=1", "--replay=/assets/solutions/1.json"}, Services(origin))},
      {"frames=5&seed=7&volume=3",
       Join({"--frames=5", "--seed=7", "--volume=3"}, Services(origin))},
      {"?scene=Level%20Menu", Join({"--scene=Level Menu"}, Services(origin))},
      {"?scene=a+b", Join({"--scene=a b"}, Services(origin))},
      {"?scene=100%", Join({"--scene=100%"}, Services(origin))},  // a broken escape stays
      {"?scene=%4", Join({"--scene=%4"}, Services(origin))},
      {"?dev=1", Join({"--dev"}, Services(origin))},
      {"?dev=0", Services(origin)},
      {"?backend=https%3A%2F%2Fgame.example%2F", Services("https://game.example")},
      // Other keys belong to the page: none reaches the game as a flag.
      {"?data-dir=/tmp&assets=/x&record=/r&screenshot=/s&utm=1", Services(origin)},
  };
  for (const auto& [query, want] : cases) EXPECT_EQ(PageFlags(query, origin), want) << query;
}

TEST(PageQueryTest, TheFlagsParseAndBadValuesAreRefused) {
  AppOptions o = ParseAppFlags(PageFlags("?scene=1&frames=9", "http://h:1")).options;
  EXPECT_EQ(o.scene, "1");
  EXPECT_EQ(o.frames, 9);
  EXPECT_EQ(o.backendUrl, "http://h:1");
  EXPECT_EQ(o.ipLookupUrl, "http://h:1");
  EXPECT_EQ(o.deviceRegistryUrl, "http://h:1");
  EXPECT_EQ(o.probeUrl, "http://h:1/generate_204");
  // PageFlags is expected to hand on the text "many"; a FlagError from either call satisfies the
  // check.
  EXPECT_THROW(ParseAppFlags(PageFlags("?frames=many", "http://h:1")), FlagError);
  EXPECT_THROW(ParseAppFlags(PageFlags("?backend=file:///etc", "http://h:1")), FlagError);
}

}  // namespace
}  // namespace pourly
