/*
 * Draws the top-score list as rows copied from a template, and redraws it whenever the backend
 * client raises a new list. Enabling subscribes and then requests the list; the answer arrives
 * through RefreshLeaderboard, which guards Redraw. Redraw marks the old rows for destruction
 * before adding new ones, so for a while both sit in the container and destroyPending tells them
 * apart.
 */
#include "leaderboard/panel_leaderboard.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "backend/api_manager.h"
#include "backend/records.h"
#include "leaderboard/leaderboard_entry.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"

namespace pourly {

void PanelLeaderboard::Describe(Describer<PanelLeaderboard>& d) {
  d.field("leaderboard_entry", &PanelLeaderboard::leaderboard_entry)
      .field("leaderboard_container", &PanelLeaderboard::leaderboard_container)
      .field("emptyNote", &PanelLeaderboard::emptyNote);
}

void PanelLeaderboard::OnEnable() {
  listener_ = API_Manager::OnLeaderboardListUpdated.AddListener(
      [this](const EventArg& lst) { RefreshLeaderboard(lst); }, Ref<Component>(this));
  // An empty top list raises no update, so the note stands until rows arrive.
  if (GameObject* note = emptyNote.get()) note->SetActive(rowCount() == 0);
  // Requested after the listener is added, so even an immediate answer is heard. No event is
  // passed, since the rows arrive through OnLeaderboardListUpdated.
  API_Manager::LoadTopScoreList(nullptr);
}

void PanelLeaderboard::OnDisable() {
  API_Manager::OnLeaderboardListUpdated.RemoveListener(listener_);
}

int PanelLeaderboard::rowCount() const {
  GameObject* container = leaderboard_container.get();
  if (!container) return 0;
  int n = 0;
  for (Transform* child : container->transform().children())
    if (!child->gameObject().destroyPending()) ++n;
  return n;
}

void PanelLeaderboard::RefreshLeaderboard(const EventArg& lst) {
  // An exception leaving a listener would stop the raise and keep later listeners from their call.
  try {
    Redraw(lst);
  } catch (const std::exception& e) {
    Log::Error(LogText().outside(e.what()).own("\n   at PanelLeaderboard.RefreshLeaderboard"));
  }
}

void PanelLeaderboard::Redraw(const EventArg& lst) {
  Log::Info("refreshing leaderboard");
  // No value leaves the present rows standing; an empty list goes on and clears them.
  if (!lst.hasValue()) return;
  ClearRows();
  std::shared_ptr<const ScoreRows> rows = lst.As<ScoreRows>();
  Log::Info("leaderboard list recieved: " + std::to_string(rows->size()));
  GameObject* container = leaderboard_container.get();
  LeaderboardEntry* entry = leaderboard_entry.get();
  if (!container || !entry)
    throw std::logic_error("PanelLeaderboard on " + gameObject().path() +
                           ": leaderboard_entry and leaderboard_container must be set");
  if (GameObject* note = emptyNote.get()) note->SetActive(rows->empty());
  int place = 0;
  for (const Score& score : *rows) {
    GameObject* copy = Instantiate(entry->gameObject());
    auto* row = copy->GetComponent<LeaderboardEntry>();
    if (!row) throw std::logic_error("the row template lost its LeaderboardEntry");
    row->init(score.player.value_or(""), static_cast<double>(score.score));
    // Ranks follow answer order, not score: the first row gets 1, the second 2, even when scores
    // tie.
    row->SetRank(++place);
    copy->transform().SetParent(&container->transform(), true);
    // Local scale is relative to the parent, so it is set after SetParent.
    copy->transform().SetLocalScale({1, 1, 1});
    copy->SetActive(true);
  }
}

// Every child of the container counts as a row. They go at the end of the frame; until then
// rowCount and the layout already leave them out.
void PanelLeaderboard::ClearRows() {
  GameObject* container = leaderboard_container.get();
  if (!container) return;
  for (Transform* row : container->transform().children())
    if (!row->gameObject().destroyPending()) Destroy(&row->gameObject());
}

}  // namespace pourly
