#pragma once
// The connectivity check: fetches a probe page again and again, one game second apart, and
// covers the screen with the offline overlay while the device cannot reach it. The first
// copy with `dontDestroyOnLoad` is kept across scene loads as the one check of the run.
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

template <class T>
class Describer;

class DeviceOffline : public Behaviour {
 public:
  static void Describe(Describer<DeviceOffline>& d);

  // Shown after a failed probe, hidden after a successful one.
  Ref<GameObject> OfflinePanel;
  // Shown instead of OfflineBox when the game must be restarted.
  Ref<GameObject> RestartBox;
  Ref<GameObject> OfflineBox;
  // After an offline spell, reconnection ends in RestartBox and probing stops.
  bool forceRestart = false;
  // When clear, a failed probe ends the probing until CheckConnection is called again.
  bool autoRefreshPostOffline = true;
  bool dontDestroyOnLoad = true;
  bool printLog = false;

  // Above every other canvas of the game.
  static constexpr int kCanvasSortOrder = 999;
  static constexpr double kPauseSeconds = 1;

  void Awake() override;
  void Start() override;

  // Starts probing unless a probe routine already runs.
  void CheckConnection();
  // The restart box's control: the check was left waiting for a restart, so it goes and the
  // launch scene is loaded, which brings a fresh one, as a new launch would.
  void RestartGame();

  bool offline() const { return isOffline; }
  bool checking() const { return checkInProgress; }
  // Probes answered (or failed) since this check was created.
  int probes() const { return probesDone; }
  static DeviceOffline* kept() { return instance.get(); }

 private:
  Routine CheckingCOnnection();
  void ForceIt();
  void Log(std::string_view text) const;

  bool checkInProgress = false;
  bool isOffline = false;
  static Ref<DeviceOffline> instance;
  bool interrupted = false;
  int probesDone = 0;
};

}  // namespace pourly
