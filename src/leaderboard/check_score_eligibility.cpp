#include "leaderboard/check_score_eligibility.h"

#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "progress/level_outcome.h"
#include "platform/core/scene_manager.h"

namespace pourly {

Ref<CHeckScoreEligibility> CHeckScoreEligibility::instance;

void CHeckScoreEligibility::Describe(Describer<CHeckScoreEligibility>& d) {
  d.field("EnterName", &CHeckScoreEligibility::EnterName)
      .field("nameinput", &CHeckScoreEligibility::nameinput)
      .field("GOPanel", &CHeckScoreEligibility::GOPanel)
      .op("Countdown", &CHeckScoreEligibility::Countdown)
      .op("ShowRestart", &CHeckScoreEligibility::ShowRestart)
      .op("sr", &CHeckScoreEligibility::sr)
      .op("CancelCountdown", &CHeckScoreEligibility::CancelCountdown)
      .op("Restart", &CHeckScoreEligibility::Restart);
}

void CHeckScoreEligibility::Awake() {
  if (CHeckScoreEligibility* kept = instance.get(); kept && kept != this) {
    HandOverTo(*kept);
    DestroyImmediate(&gameObject());
    return;
  }
  BecomeInstance();
}

// The kept instance keeps its own retry panel; only the name entry follows the newest scene.
void CHeckScoreEligibility::HandOverTo(CHeckScoreEligibility& kept) const {
  kept.EnterName = EnterName;
  kept.nameinput = nameinput;
}

void CHeckScoreEligibility::BecomeInstance() {
  instance = this;
  DontDestroyOnLoad(&gameObject());
}

void CHeckScoreEligibility::Countdown() {
  Log::Info("Starting countdown");
  if (cdStarted) return;
  cdStarted = true;
  Invoke("ShowRestart", kCountdownSeconds);
}

void CHeckScoreEligibility::ShowRestart() {
  if (cdStarted) sr();
}

void CHeckScoreEligibility::sr() {
  if (GameObject* panel = GOPanel.get()) panel->SetActive(true);
  LevelOutcome::Current().Lost();
}

void CHeckScoreEligibility::CancelCountdown() {
  // A failure to cancel must not keep the flag set: the next level needs a fresh countdown.
  try {
    CancelInvoke("ShowRestart");
  } catch (const std::exception&) {
  }
  cdStarted = false;
}

void CHeckScoreEligibility::Restart() {
  SceneManager::LoadScene(SceneManager::activeSceneBuildIndex());
}

}  // namespace pourly
