#pragma once
// The run-long score-eligibility component: the restart countdown of a level and the retry
// panel. The first copy created is kept across scene loads as `instance`; every later copy
// (each scene may bring one) hands over its name-entry references and destroys itself at once.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/input_field.h"

namespace pourly {

template <class T>
class Describer;

class CHeckScoreEligibility : public Behaviour {
 public:
  static void Describe(Describer<CHeckScoreEligibility>& d);

  // The name-entry panel; a later copy's replaces the kept one's.
  Ref<GameObject> EnterName;
  // Where the player types the name; handed over with the panel.
  Ref<InputField> nameinput;
  static Ref<CHeckScoreEligibility> instance;
  // The retry panel, with a control bound to Restart.
  Ref<GameObject> GOPanel;

  static constexpr float kCountdownSeconds = 10;

  void Awake() override;

  // Starts the restart countdown once; later calls only log until it is cancelled.
  void Countdown();
  // Target of the countdown's delayed call.
  void ShowRestart();
  // Shows the retry panel at once.
  void sr();
  void CancelCountdown();
  // Loads the active scene again by its build index.
  void Restart();

  bool countdownStarted() const { return cdStarted; }

 private:
  void HandOverTo(CHeckScoreEligibility& kept) const;
  void BecomeInstance();

  bool cdStarted = false;
};

}  // namespace pourly
