#pragma once
// The level's behaviour tests: an engine with the game's types registered.

#include "app/game_hooks.h"
#include "support/engine_fixture.h"

namespace pourly::testing {

class LevelTest : public EngineTest {
 protected:
  LevelTest() { RegisterGameTypes(); }
};

}  // namespace pourly::testing
