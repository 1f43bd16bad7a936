#pragma once
// The level's behaviour tests: an engine with the game's types registered.
#include <filesystem>

#include "app/game_hooks.h"
#include "support/engine_fixture.h"

namespace pourly::testing {

class LevelTest : public EngineTest {
 protected:
  LevelTest() { RegisterGameTypes(); }

  // Scene files of these tests.
  static std::filesystem::path FixtureAssets() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures";
  }
};

}  // namespace pourly::testing
