/*
 * Start goes through the grid's buttons once, gives the open ones their tile and remembers the one
 * named like the next unfinished level. Update then keeps the ring on that button. Without a grid
 * or an open match nothing is marked and the ring is hidden.
 */
#include "menus/level_select_marks.h"

#include <cmath>

#include "menus/level_counter.h"
#include "platform/core/describe.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "progress/next_level.h"
#include "progress/progress_store.h"

namespace pourly {

void LevelSelectMarks::Describe(Describer<LevelSelectMarks>& d) {
  d.field("openTile", &LevelSelectMarks::openTile).field("nextRing", &LevelSelectMarks::nextRing);
}

void LevelSelectMarks::Start() {
  const LevelCounter* grid = Engine::current().FindObjectOfType<LevelCounter>();
  const std::string next = NextUnfinishedLevel(Engine::current().build().scenes);
  marked_ = nullptr;
  if (grid)
    for (Transform* button : grid->transform().children()) {
      GameObject& go = button->gameObject();
      // A locked button keeps its own tile and can't be marked, even if its name matches.
      if (!ProgressStore::IsOpen(go.name())) continue;
      if (Image* tile = go.GetComponent<Image>(); tile && !openTile.name.empty())
        tile->sprite = openTile;
      if (go.name() == next) marked_ = &go;
    }
  if (Transform* ring = nextRing.get()) {
    ring->gameObject().SetActive(marked_.get() != nullptr);
    if (GameObject* m = marked_.get()) ring->SetPosition(m->transform().position());
  }
}

void LevelSelectMarks::Update() {
  Transform* ring = nextRing.get();
  GameObject* m = marked_.get();
  if (!ring || !m) return;
  // The grid may be laid out again (a phone turned): the ring follows its button and its size.
  ring->SetPosition(m->transform().position());
  // The factor swings between 0.95 and 1.05 about every 1.57 seconds (2 pi / 4). On a button
  // scaled 1.35 the ring runs from about 1.28 to 1.42.
  const float k = (1.0f + 0.05f * std::sin(Time::realtimeSinceStartup() * 4.0f)) *
                  m->transform().localScale().x;
  ring->SetLocalScale({k, k, 1});
}

}  // namespace pourly
