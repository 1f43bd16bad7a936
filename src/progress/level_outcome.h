#pragma once
// How the level being played has ended so far, kept by the engine for the headless summary and
// for stopping a headless run a little after the end. It starts afresh with every scene load, so
// a retried level is judged on its own.
#include <optional>

#include "platform/core/engine.h"

namespace pourly {

class LevelOutcome {
 public:
  enum class Result { Running, Won, Lost };

  // Game seconds a headless run goes on after the level has ended.
  static constexpr double kLinger = 3.0;

  // The record of the running engine, made on first use.
  static LevelOutcome& Current();

  void Counted(int count) { counted_ = count; }
  // A win stands even when the retry panel was shown before it.
  void Won(int stars);
  // Only a level that has not been won can be lost.
  void Lost();

  Result result() const { return result_; }
  const char* resultName() const;
  int stars() const { return stars_; }
  int counted() const { return counted_; }
  // Fixed frames still to run before kLinger game seconds have passed since the end, or none
  // while the level is running.
  std::optional<int> FramesLeft(const Clock& clock) const;

 private:
  Result result_ = Result::Running;
  int stars_ = 0;
  int counted_ = 0;
  double endTime_ = 0;
};

}  // namespace pourly
