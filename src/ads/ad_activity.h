#pragma once
// What the ads did during a run, kept by the engine for the headless summary: ads started,
// completed and failed, and hint reveals. It also knows whether an ad is still on its way (a
// request out, or an ad loading or playing), so a headless run does not end in the middle of
// one. Unlike a level's outcome it lasts across scene loads, as the kept ad controller does.
#include "platform/core/engine.h"

namespace pourly {

class AdActivity {
 public:
  // The record of the running engine, made on first use.
  static AdActivity& Current();

  // An ad request, or an ad handed to the player, begins or ends. Ends beyond the begun ones
  // are ignored, so a path that ends twice cannot hide a later request.
  void Begin() { ++underWay_; }
  void End() {
    if (underWay_ > 0) --underWay_;
  }
  bool underWay() const { return underWay_ > 0; }

  void Started() { ++started_; }
  void Completed() { ++completed_; }
  void Failed() { ++failed_; }
  void HintShown() { ++hintsShown_; }

  int started() const { return started_; }
  int completed() const { return completed_; }
  int failed() const { return failed_; }
  int hintsShown() const { return hintsShown_; }

 private:
  int underWay_ = 0;
  int started_ = 0;
  int completed_ = 0;
  int failed_ = 0;
  int hintsShown_ = 0;
};

}  // namespace pourly
