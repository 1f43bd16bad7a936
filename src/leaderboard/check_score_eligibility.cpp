#include "leaderboard/check_score_eligibility.h"

#include <algorithm>

#include "ads/setup_for_merging_ap.h"
#include "backend/api_manager.h"
#include "leaderboard/leaderboard_registration.h"
#include "platform/core/class_wide.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/frame_ranks.h"
#include "platform/core/log.h"
#include "platform/core/missing_component.h"
#include "platform/core/scene_manager.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/event_system.h"
#include "progress/level_outcome.h"
#include "progress/progress_store.h"

namespace pourly {

namespace {

// A level's countdown and its retry panel end with the level: the scene that comes next, a
// menu above all, must not sit under a panel that only a level can answer.
class LevelLeftBehind : public Subsystem {
 public:
  static constexpr FramePlace kFrame{kSceneChange, frame_rank::kProgram};
  void AfterSceneChange() override {
    if (CHeckScoreEligibility* kept = CHeckScoreEligibility::instance.get()) kept->LeaveLevel();
  }
};

}  // namespace

void AddLeaderboardSystems(Engine& engine) {
  engine.Add<LevelLeftBehind>();
}

Ref<CHeckScoreEligibility> CHeckScoreEligibility::instance;
const std::shared_ptr<MyEvent> CHeckScoreEligibility::OnListFetched = std::make_shared<MyEvent>();
namespace {
[[maybe_unused]] const bool kClassWide = ClassWideState::Register([] {
  CHeckScoreEligibility::instance = nullptr;
  CHeckScoreEligibility::OnListFetched->RemoveAllListeners();
});
}  // namespace

void CHeckScoreEligibility::Describe(Describer<CHeckScoreEligibility>& d) {
  d.field("EnterName", &CHeckScoreEligibility::EnterName)
      .field("nameinput", &CHeckScoreEligibility::nameinput)
      .field("panelLeaderboard", &CHeckScoreEligibility::panelLeaderboard)
      .field("GOPanel", &CHeckScoreEligibility::GOPanel)
      .op("NowCheck", &CHeckScoreEligibility::NowCheck)
      .op("UploadScore", &CHeckScoreEligibility::UploadScore)
      .op("OpenLoaderboard", &CHeckScoreEligibility::OpenLoaderboard)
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
  FillSavedName();
}

// The kept instance keeps its own retry and leaderboard panels; only the name entry follows
// the newest scene.
void CHeckScoreEligibility::HandOverTo(CHeckScoreEligibility& kept) const {
  kept.EnterName = EnterName;
  kept.nameinput = nameinput;
}

void CHeckScoreEligibility::BecomeInstance() {
  instance = this;
  DontDestroyOnLoad(&gameObject());
}

void CHeckScoreEligibility::LeaveLevel() {
  CancelCountdown();
  if (GameObject* panel = GOPanel.get()) panel->SetActive(false);
}

// Once per run, into the first scene's field: later fields keep what they hold.
void CHeckScoreEligibility::FillSavedName() {
  std::string saved = PlayerPrefs::GetString(kSavedNameKey, "");
  if (saved.empty()) return;
  if (InputField* field = nameinput.get()) field->text = saved;
}

void CHeckScoreEligibility::OnEnable() {
  listFetchedListener_ = OnListFetched->AddListener<ScoreRows>(
      [this](std::shared_ptr<const ScoreRows> lst) { CheckEligibility(lst); },
      Ref<Component>(this));
}

void CHeckScoreEligibility::OnDisable() {
  OnListFetched->RemoveListener(listFetchedListener_);
}

void CHeckScoreEligibility::NowCheck() {
  Log::Info("checking score eligibility");
  API_Manager::LoadTopScoreList(OnListFetched);
}

void CHeckScoreEligibility::CheckEligibility(const std::shared_ptr<const ScoreRows>& lst) {
  // Every answer of the check, whatever it holds, asks for the regular ad.
  RequestRegularAd();
  if (!lst) return;
  std::int32_t lowest = 0;
  if (!lst->empty())
    lowest = std::min_element(lst->begin(), lst->end(), [](const Score& a, const Score& b) {
               return a.score < b.score;
             })->score;
  maxfinished = ProgressStore::HighestLevel();
  Log::Info("maxfinished levels: " + std::to_string(maxfinished));
  // The progress must beat the lowest score on the list, however long the list is.
  if (maxfinished > 1 && lowest < maxfinished) ShowNameEntry();
}

// The field takes the focus, so the player can type at once.
void CHeckScoreEligibility::ShowNameEntry() {
  GameObject* panel = EnterName.get();
  if (!panel) return;
  panel->SetActive(true);
  if (InputField* field = nameinput.get()) EventSystem::SetSelectedGameObject(&field->gameObject());
}

std::string CHeckScoreEligibility::CleanName(std::string_view typed) {
  std::string name(typed);
  std::erase_if(name, [](char ch) {
    const bool kept = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                      (ch >= '0' && ch <= '9') || ch == ' ';
    return !kept;
  });
  return name;
}

void CHeckScoreEligibility::UploadScore() {
  InputField* field = nameinput.get();
  if (!field) {
    ReportMissingOnce("CHeckScoreEligibility.UploadScore", "no name field");
    return;
  }
  // The player sees the name as it is sent.
  field->text = CleanName(field->text);
  if (field->text.size() < 2) return;
  const std::string name = field->text;
  API_Manager::UploadScore(name, maxfinished);
  ++submitted_;
  PlayerPrefs::SetString(kSavedNameKey, name);
  if (GameObject* panel = EnterName.get()) panel->SetActive(false);
}

void CHeckScoreEligibility::OpenLoaderboard() {
  if (GameObject* panel = panelLeaderboard.get())
    panel->SetActive(true);
  else
    ReportMissingOnce("CHeckScoreEligibility.OpenLoaderboard", "no leaderboard panel");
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
