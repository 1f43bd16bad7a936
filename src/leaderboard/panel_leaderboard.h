#pragma once
// The leaderboard panel: while enabled it listens to every top-score list the backend client
// parses (whoever asked for it) and redraws its rows from each; every enable fetches anew.
// Rows are copies of a template that lives outside the container, since every child of the
// container is taken for a row and destroyed on each redraw.
#include "backend/my_event.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

template <class T>
class Describer;
class LeaderboardEntry;

class PanelLeaderboard : public Behaviour {
 public:
  static void Describe(Describer<PanelLeaderboard>& d);

  // The row template; never changed or shown by the panel.
  Ref<LeaderboardEntry> leaderboard_entry;
  // The parent of the rows.
  Ref<GameObject> leaderboard_container;
  // Shown while the panel has no rows, so an empty board reads as one (optional).
  Ref<GameObject> emptyNote;

  void OnEnable() override;
  void OnDisable() override;

  // Rows on display (children of the container not on their way out).
  int rowCount() const;

 private:
  void RefreshLeaderboard(const EventArg& lst);
  void Redraw(const EventArg& lst);
  void ClearRows();

  MyEvent::ListenerId listener_ = 0;
};

}  // namespace pourly
