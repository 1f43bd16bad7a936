#pragma once
// On a name-entry panel that a scene brings for the kept score-eligibility component: the
// scene's own copy of that component destroys itself at creation, so the panel's submit
// control and its field's Enter reach the kept instance through here.
#include "platform/core/behaviour.h"

namespace pourly {

template <class T>
class Describer;

class NameEntryPanel : public Behaviour {
 public:
  static void Describe(Describer<NameEntryPanel>& d);

  // CHeckScoreEligibility.instance's UploadScore.
  void UploadScore();
};

}  // namespace pourly
