// API_Manager: the game data with its ad-tag lists, and the cache-buster of the ad tags.
#include <chrono>
#include <ctime>
#include <functional>

#include "backend/api_manager.h"
#include "backend/api_manager_support.h"
#include "backend/backend_text.h"
#include "platform/core/log.h"
#include "platform/device/random_uuid.h"

namespace pourly {
namespace {

std::string GameDataUrl() {
  return api_manager::BackendUrl("/video_games/production/" + API_Manager::GAME_ID);
}

// Whole milliseconds since 1970-01-01 00:00:00 of the local wall clock.
std::int64_t LocalMilliseconds() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Shifts UTC by the zone's offset in seconds: an hour east of UTC adds 3600000.
  return duration_cast<milliseconds>(now.time_since_epoch()).count() +
         static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

std::mt19937 FreshGenerator() {
  return std::mt19937(
      static_cast<std::mt19937::result_type>(std::hash<std::string>{}(NewRandomUuid())));
}

}  // namespace

void API_Manager::LoadGlobalGameData(std::shared_ptr<MyEvent> onGDDLoaded) {
  // The handler holds its own share of the event, which keeps it alive until the answer comes. A
  // failed request still raises it, with no value.
  auto onFailure = [onGDDLoaded](const HttpError& error) {
    Log::Info(LogText()
                  .own("zu: normal ad error on request: ")
                  .outside(error.message())
                  .own("\n, ")
                  .outside(error.stackTrace()));
    RaiseIfGiven(onGDDLoaded);
  };
  RequestTagList(onGDDLoaded, backend_text::ReadRegularTags, LogLevel::Info,
                 "LoadGlobalGameData (answer handler)", onFailure);
}

void API_Manager::LoadGlobalGameDataReward(std::shared_ptr<MyEvent> onGDDLoadedReward) {
  auto onFailure = [onGDDLoadedReward](const HttpError&) { RaiseIfGiven(onGDDLoadedReward); };
  RequestTagList(onGDDLoadedReward, backend_text::ReadRewardTags, LogLevel::Error,
                 "LoadGlobalGameDataReward (answer handler)", onFailure);
}

// Starts the request and leaves the rest to the handlers. An error thrown while the answer is
// handled is caught by Guard and logged at guardLevel, and the reaction to it raises no event.
template <class Record>
void API_Manager::RequestTagList(std::shared_ptr<MyEvent> event,
                                 backend_text::TagListResult<Record> (*readList)(std::string_view),
                                 LogLevel guardLevel, const char* where,
                                 std::function<void(const HttpError&)> onFailure) {
  // The captures are copies because the handler can run after this call has returned. Only the
  // pointer of where is copied, so its text must live on, as the callers' string literals do.
  auto onSuccess = [event, readList, guardLevel, where](const std::string& t) {
    api_manager::Guard(
        [&] {
          Log::Info("ggd: " + Log::Excerpt(t));
          backend_text::RequireGameEntry(t);
          // Comes before the list is read, so listeners find the new USER_AGENT, and a list that
          // cannot be read still leaves it rebuilt.
          FormatUserAgentString();
          Log::Info("USER_AGENT: " + USER_AGENT.value_or(""));
          auto list = readList(t);
          if (!list.hasValue()) {
            Log::Error(list.emptyLog);
            RaiseIfGiven(event);
            return;
          }
          RaiseIfGiven(event, list.record);
        },
        [&](const std::string& message) {
          Log::Write(guardLevel, "trial error: " + message + "; " + api_manager::TraceOf(where));
        });
  };
  api_manager::Get(GameDataUrl(), onSuccess, std::move(onFailure));
}

std::string API_Manager::GetRandomCB() {
  ms = backend_text::SaturateMs(LocalMilliseconds());
  // Each generator is seeded on first use and then kept, so later calls continue its sequence
  // until ResetClassWideState clears it.
  if (!rand1) rand1 = FreshGenerator();
  if (!rand2) rand2 = FreshGenerator();
  // Both ends are included, so a draw is never 2147483647.
  std::uniform_int_distribution<std::int32_t> draw(0, 2147483646);
  const std::int32_t r1 = draw(*rand1);
  const std::int32_t r2 = draw(*rand2);
  // The sum may wrap: 2147483647 + 1 + 0 gives "-2147483648".
  return backend_text::CacheBusterValue(ms, r1, r2);
}

}  // namespace pourly
