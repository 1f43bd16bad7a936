#pragma once
// The run-long score-eligibility component. After a win that opened a new highest level it
// compares the progress ("mu") with the backend's top list, asks for a name when the progress
// beats the lowest listed score and submits it; it opens the leaderboard panel on request; and
// it runs the restart countdown of a level and its retry panel. The first copy created is kept
// across scene loads as `instance`; every later copy (each scene may bring one) hands over its
// name-entry references and destroys itself at once.
#include <cstdint>
#include <memory>
#include <string>

#include "backend/my_event.h"
#include "backend/records.h"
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
  // Handed to every top-score request of the check; CheckEligibility listens while enabled.
  static const std::shared_ptr<MyEvent> OnListFetched;
  static Ref<CHeckScoreEligibility> instance;
  // The leaderboard panel (a PanelLeaderboard); the kept instance keeps its own.
  Ref<GameObject> panelLeaderboard;
  // The retry panel, with a control bound to Restart.
  Ref<GameObject> GOPanel;

  static constexpr float kCountdownSeconds = 10;
  static constexpr const char* kSavedNameKey = "savedname";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Starts the eligibility check: fetches the top list; the answer runs CheckEligibility.
  void NowCheck();
  // Cleans the typed name and, from two characters on, submits it with the progress read at
  // the last check. The operation of the name-entry panel's submit control.
  void UploadScore();
  // Shows the leaderboard panel, which fetches and draws the list itself.
  void OpenLoaderboard();

  // Starts the restart countdown once; later calls only log until it is cancelled.
  void Countdown();
  // Target of the countdown's delayed call.
  void ShowRestart();
  // Shows the retry panel at once.
  void sr();
  void CancelCountdown();
  // Loads the active scene again by its build index.
  void Restart();
  // Every scene load: the countdown is cancelled and the retry panel hidden, so neither
  // follows the player out of the level that started them.
  void LeaveLevel();

  // What is left of a typed name once everything but ASCII letters, digits and spaces is gone.
  static std::string CleanName(std::string_view typed);

  bool countdownStarted() const { return cdStarted; }
  std::int32_t checkedProgress() const { return maxfinished; }
  // Names sent to the backend in this run.
  int scoresSubmitted() const { return submitted_; }

 private:
  void HandOverTo(CHeckScoreEligibility& kept) const;
  void BecomeInstance();
  void FillSavedName();
  void CheckEligibility(const std::shared_ptr<const ScoreRows>& lst);
  void ShowNameEntry();

  bool cdStarted = false;
  std::int32_t maxfinished = 0;
  MyEvent::ListenerId listFetchedListener_ = 0;
  int submitted_ = 0;
};

}  // namespace pourly
