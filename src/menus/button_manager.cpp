/*
 * Turns button presses into scene loads and into calls on the ad and score components. Most
 * operations name a fixed menu scene, while PlayNextLevel asks the progress code and NextLevel
 * walks the build's scene list. The ad and score components are reached through their shared
 * instances, which may be null, so each use tests first.
 */
#include "menus/button_manager.h"

#include <algorithm>

#include "ads/setup_for_merging_ap.h"
#include "leaderboard/check_score_eligibility.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/missing_component.h"
#include "platform/core/scene_manager.h"
#include "progress/next_level.h"

namespace pourly {
namespace {

// Exact, case-sensitive match against the build's list; NextLevel asks before it loads the closing
// scene, which a build may leave out.
bool InBuild(const std::string& name) {
  const auto& scenes = Engine::current().build().scenes;
  return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
}

}  // namespace

void ButtonManager::Describe(Describer<ButtonManager>& d) {
  d.op("Home", &ButtonManager::Home)
      .op("Play", &ButtonManager::Play)
      .op("PlayNextLevel", &ButtonManager::PlayNextLevel)
      .op("LevelSelect", &ButtonManager::LevelSelect)
      .op("Reload", &ButtonManager::Reload)
      .op("NextLevel", &ButtonManager::NextLevel)
      .op("Hint", &ButtonManager::Hint)
      .op("leaderboard", &ButtonManager::leaderboard)
      .op("Close", &ButtonManager::Close)
      .op("Ad", &ButtonManager::Ad);
}

void ButtonManager::Start() {
  if (CHeckScoreEligibility* c = CHeckScoreEligibility::instance.get()) c->CancelCountdown();
}

void ButtonManager::Home() {
  SceneManager::LoadScene(kMainMenuScene);
}

void ButtonManager::Play() {
  SceneManager::LoadScene(kLevelMenuScene);
}

void ButtonManager::PlayNextLevel() {
  // An empty name means that no level is left to win, and the level select stands in for it.
  const std::string next = NextUnfinishedLevel(Engine::current().build().scenes);
  SceneManager::LoadScene(next.empty() ? std::string(kLevelMenuScene) : next);
}

void ButtonManager::LevelSelect() {
  SceneManager::LoadScene(kLevelMenuScene);
}

void ButtonManager::Reload() {
  // Cancelled before the load, so the countdown of the attempt being dropped does not run into the
  // fresh one.
  if (CHeckScoreEligibility* c = CHeckScoreEligibility::instance.get()) c->CancelCountdown();
  SceneManager::LoadScene(SceneManager::activeSceneName());
}

// Only levels follow levels in the build; whatever comes after the last one (or nothing) is
// not a place to go on to.
void ButtonManager::NextLevel() {
  const auto& scenes = Engine::current().build().scenes;
  // With five scenes and index 3 active, next is 4, the last valid index; from index 4 it is 5,
  // which the size test turns away before scenes[next] is read. The closing scene is then chosen
  // only if the active scene is itself a level.
  const int next = SceneManager::activeSceneBuildIndex() + 1;
  if (next >= 0 && next < static_cast<int>(scenes.size()) && IsLevelName(scenes[next]))
    SceneManager::LoadScene(next);
  else if (IsLevelName(SceneManager::activeSceneName()) && InBuild(kClosingScene))
    SceneManager::LoadScene(kClosingScene);
  else
    SceneManager::LoadScene(kLevelMenuScene);
}

void ButtonManager::Hint() {
  // Without an ad controller the press only reports the missing part.
  if (SetupForMergingAP* ads = SetupForMergingAP::instance.get())
    ads->ConfirmShowAd();
  else
    ReportMissingOnce("SetupForMergingAP.ConfirmShowAd", "no ad controller");
}

void ButtonManager::leaderboard() {
  if (CHeckScoreEligibility* c = CHeckScoreEligibility::instance.get())
    c->OpenLoaderboard();
  else
    ReportMissingOnce("CHeckScoreEligibility.OpenLoaderboard", "no score-eligibility component");
}

void ButtonManager::Close() {
  // Deactivating the parent takes this button out of sight with it; at the root there is no parent
  // and nothing happens.
  if (Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

}  // namespace pourly
