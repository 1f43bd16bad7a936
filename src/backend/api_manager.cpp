// API_Manager: its class-wide state, its creation and the start-up sequence.
#include "backend/api_manager.h"

#include "platform/core/class_wide.h"
#include "platform/device/device_layer.h"
#include "platform/store/player_prefs.h"

namespace pourly {

Ref<API_Manager> API_Manager::instance;
std::optional<std::string> API_Manager::USER_IP;
std::optional<std::string> API_Manager::ADVERTISING_ID;
std::optional<std::string> API_Manager::USER_AGENT;
std::shared_ptr<const BuildVersionClass> API_Manager::versionInfo;
std::optional<std::mt19937> API_Manager::rand1;
std::optional<std::mt19937> API_Manager::rand2;
std::int32_t API_Manager::ms = 0;
MyEvent API_Manager::OnLeaderboardListUpdated;
namespace {
[[maybe_unused]] const bool kClassWide =
    ClassWideState::Register(&API_Manager::ResetClassWideState);
}  // namespace

void API_Manager::Describe(Describer<API_Manager>& /*d*/) {}

void API_Manager::ResetClassWideState() {
  instance.reset();
  USER_IP.reset();
  ADVERTISING_ID.reset();
  USER_AGENT.reset();
  versionInfo.reset();
  rand1.reset();
  rand2.reset();
  ms = 0;
  OnLeaderboardListUpdated.RemoveAllListeners();
}

void API_Manager::Awake() {
  if (instance) {
    // A later copy (a scene loaded after the first) leaves no trace: no store writes, no
    // requests.
    DestroyImmediate(&gameObject());
    return;
  }
  PlayerPrefs::SetInt(REVIVALS_LEFT, 3);
  PlayerPrefs::SetString(MODE_REVIVAL, "false");
  instance = this;
  DontDestroyOnLoad(&gameObject());
  InitialLoad();
}

void API_Manager::InitialLoad() {
  // Each step only starts its work; the answers come back in whatever order they arrive.
  versionInfo = DeviceLayer::Current().device().OpenBuildVersion();
  LoadAndSaveIP();
  LoadGlobalGameData(nullptr);
  LoadTopScoreList(nullptr);
  LoadAndSaveAdvertisingID();
}

}  // namespace pourly
