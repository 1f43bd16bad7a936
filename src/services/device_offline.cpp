/*
 * Runs a coroutine that requests the probe page, shows or hides the offline panel by the result,
 * pauses and repeats. Start launches it through CheckConnection, and checkInProgress keeps a
 * second routine from starting beside it. A failed probe records in interrupted whether a restart
 * is wanted. The next success reads that and either swaps the boxes and stops, or hides the panel
 * and goes on.
 */
#include "services/device_offline.h"

#include <string>

#include "platform/core/class_wide.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/net/web_request.h"
#include "platform/ui/canvas.h"
#include "services/kept_instance.h"
#include "settings/settings.h"

namespace pourly {

Ref<DeviceOffline> DeviceOffline::instance =
    ClassWideState::Initial<Ref<DeviceOffline>>([] { instance = nullptr; });

void DeviceOffline::Describe(Describer<DeviceOffline>& d) {
  d.field("OfflinePanel", &DeviceOffline::OfflinePanel)
      .field("RestartBox", &DeviceOffline::RestartBox)
      .field("OfflineBox", &DeviceOffline::OfflineBox)
      .field("forceRestart", &DeviceOffline::forceRestart)
      .field("autoRefreshPostOffline", &DeviceOffline::autoRefreshPostOffline)
      .field("dontDestroyOnLoad", &DeviceOffline::dontDestroyOnLoad)
      .field("printLog", &DeviceOffline::printLog)
      .op("CheckConnection", &DeviceOffline::CheckConnection)
      .op("RestartGame", &DeviceOffline::RestartGame);
}

namespace {

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void DeviceOffline::Awake() {
  // KeepFirstInstance has already destroyed a rejected copy's object, so nothing further may touch
  // it. With the flag clear, the copy is neither compared with the kept one nor recorded as it.
  if (dontDestroyOnLoad && !KeepFirstInstance(instance, *this)) return;
  if (Canvas* canvas = gameObject().GetComponent<Canvas>()) {
    canvas->sortOrder = kCanvasSortOrder;
  } else {
    pourly::Log::Error("device offline check: " + gameObject().path() +
                       " has no Canvas; the overlay may be drawn under other canvases");
  }
}

void DeviceOffline::Start() {
  Log("start");
  CheckConnection();
}

void DeviceOffline::CheckConnection() {
  if (checkInProgress) return;
  StartRoutine(CheckingCOnnection());
}

Routine DeviceOffline::CheckingCOnnection() {
  checkInProgress = true;
  Log("inside coroutine");
  pourly::Log::Info("1");
  while (true) {
    Log("checking");
    {
      // The request goes at the end of this block, before the pause.
      WebRequest probe = WebRequest::Get(Settings::Current().CONNECTIVITY_PROBE_URL);
      co_await probe;
      ++probesDone;
      if (probe.isNetworkError() || probe.isHttpError()) {
        Log("offline");
        SetShown(OfflinePanel, true);
        // Copied at each failure, so forceRestart counts as it stood at the latest failed probe.
        interrupted = forceRestart;
        isOffline = true;
        // Clearing checkInProgress lets a later CheckConnection start a new routine. The
        // interrupted flag survives into it, so that routine's first success can still end in the
        // restart box.
        if (!autoRefreshPostOffline) {
          checkInProgress = false;
          co_return;
        }
      } else {
        Log("online");
        // The overlay stays and checkInProgress stays set: nothing probes again this run.
        if (interrupted) {
          ForceIt();
          co_return;
        }
        SetShown(OfflinePanel, false);
        isOffline = false;
      }
    }
    co_await Seconds{kPauseSeconds};
  }
}

void DeviceOffline::ForceIt() {
  SetShown(OfflineBox, false);
  SetShown(RestartBox, true);
}

void DeviceOffline::RestartGame() {
  // The kept object outlives scene loads. Were it left in place, KeepFirstInstance would drop the
  // copy that the launch scene brings.
  Destroy(&gameObject());
  SceneManager::LoadScene(0);
}

void DeviceOffline::Log(std::string_view text) const {
  if (printLog && !text.empty()) pourly::Log::Info("device offline check: " + std::string(text));
}

}  // namespace pourly
