#pragma once
// The game's one backend client. The first API_Manager created becomes `instance`, survives
// scene loads and at creation starts the IP lookup, the game data, the top scores and the
// advertising-identifier request. Everything it learns is class-wide; results reach callers
// through the MyEvent they pass in, or through OnLeaderboardListUpdated.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "backend/my_event.h"
#include "backend/records.h"
#include "platform/core/behaviour.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"

namespace pourly {

class BuildVersionClass;
class HttpError;
namespace backend_text {
template <class Record>
struct TagListResult;
}

class API_Manager : public Behaviour {
 public:
  static void Describe(Describer<API_Manager>& d);

  // --- Class-wide state ---------------------------------------------------------------------
  static Ref<API_Manager> instance;
  static std::optional<std::string> USER_IP;         // last IP-lookup or registration answer
  static std::optional<std::string> ADVERTISING_ID;  // the platform's answer, as delivered
  static std::optional<std::string> USER_AGENT;      // rebuilt by every game-data answer
  static inline const std::string GAME_ID = "29";
  static inline const std::string REVIVALS_LEFT = "REVIVALS_LEFT";
  static inline const std::string MODE_REVIVAL = "MODE_REVIVAL";
  // android.os.Build$VERSION; opened by the start-up.
  static std::shared_ptr<const BuildVersionClass> versionInfo;
  static std::optional<std::mt19937> rand1;
  static std::optional<std::mt19937> rand2;
  static std::int32_t ms;
  // Raised with the rows (ScoreRows) of every successfully parsed, non-empty top-score list.
  static MyEvent OnLeaderboardListUpdated;

  // Back to the values of a fresh run, for a new engine in the same process: no instance, no
  // identity, no generators, no listeners.
  // Registered with ClassWideState: ClassWideState::ResetAll runs it with the others.
  static void ResetClassWideState();

  // --- Creation and device identity ---------------------------------------------------------
  void Awake() override;
  // Asks the platform for the advertising identifier; its answer is registered.
  void LoadAndSaveAdvertisingID();
  // The application's version name.
  static std::string GetVersionName();

  // Build information, read at each call; throws std::logic_error before the start-up ran.
  static std::string BASE_OS();
  static std::string CODENAME();
  static std::string INCREMENTAL();
  static std::int32_t PREVIEW_SDK_INT();
  static std::string RELEASE();
  static std::string SDK();
  static std::int32_t SDK_INT();
  static std::string SECURITY_PATCH();

  // --- Game data with the ad-tag lists ------------------------------------------------------
  // Raise the event (if given) with a RegualTagsCustom / RewardTagsCustom, with no value when
  // there is no usable list, or not at all when the answer cannot be read.
  void LoadGlobalGameData(std::shared_ptr<MyEvent> onGDDLoaded);
  void LoadGlobalGameDataReward(std::shared_ptr<MyEvent> onGDDLoadedReward);
  // A fresh cache-buster value: a signed 32-bit integer in decimal digits.
  static std::string GetRandomCB();

  // --- Scores -------------------------------------------------------------------------------
  // Raises OnListFetched (if given) with the rows (ScoreRows, possibly empty) or with no value
  // when the request or the parse failed; OnLeaderboardListUpdated with every non-empty list.
  static void LoadTopScoreList(std::shared_ptr<MyEvent> OnListFetched);
  // Uploads a score, then fetches the list again. Throws std::runtime_error, before anything
  // is sent, when the rounded score is outside the signed 32-bit range.
  static void UploadScore(const std::string& name, double score);

 private:
  void InitialLoad();
  static void LoadAndSaveIP();
  static void UploadAdvID();
  static void FormatUserAgentString();
  // Both game-data requests: the same document, a different list cut out of it.
  template <class Record>
  static void RequestTagList(std::shared_ptr<MyEvent> event,
                             backend_text::TagListResult<Record> (*readList)(std::string_view),
                             LogLevel guardLevel, const char* where,
                             std::function<void(const HttpError&)> onFailure);
  static Leaderboard ParseLeaderboard(const std::string& topscores);
  static void HandleTopScores(const std::string& t, const std::shared_ptr<MyEvent>& OnListFetched);
};

}  // namespace pourly
