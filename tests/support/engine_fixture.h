#pragma once
// A headless engine for behaviour tests: a small in-code build list, fixed 1/60 s
// frames, an in-memory store, and scripted pointer input.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.h"

namespace pourly::testing {

// The build list of the tests: tags and layers of the real game, no scenes
// unless a test gives some.
BuildConfig TestBuild(std::vector<std::string> scenes = {});

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;
  // A default engine exists from the start; this replaces it with another.
  Engine& engine(EngineOptions options);
  Engine& engine();

  void Frames(int n, double dt = 1.0 / 60.0);
  void Frame(double dt = 1.0 / 60.0) { Frames(1, dt); }

  // Pointer helpers for the next frame, in screen pixels.
  void Press(Vec2 screen);
  void Hold(Vec2 screen);
  void Release(Vec2 screen);
  void Idle();

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace pourly::testing
