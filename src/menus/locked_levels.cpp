/*
 * Shows one level button as open or locked, from what the progress store says about its object's
 * name. Awake first hides the stars and then calls UnLockLevels, which sets the label, the press
 * and the padlock and has ShowStars bring back the stars earned. Label, stars and padlock are
 * found by child position, so the order of the children matters.
 */
#include "menus/locked_levels.h"

#include <charconv>

#include "platform/core/describe.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/progress_store.h"

namespace pourly {
namespace {

// A button whose name is not a number opens nothing beyond itself.
int LevelNumber(const std::string& name) {
  // The whole name must be digits that fit an int: "12" gives 12, while "12a", an empty name or a
  // number too large gives 0.
  int n = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  return ec == std::errc() && end == name.data() + name.size() ? n : 0;
}

// A missing parent or an index past the last child is ignored, which is what makes the padlock
// optional. Callers pass indices from 0 up.
void SetChildActive(Transform* parent, int index, bool active) {
  if (parent && index < parent->childCount())
    parent->GetChild(index)->gameObject().SetActive(active);
}

}  // namespace

void LockedLevels::Describe(Describer<LockedLevels>& d) {
  d.op("UnLockLevels", &LockedLevels::UnLockLevels).op("LevelMenu", &LockedLevels::LevelMenu);
}

Text* LockedLevels::label() const {
  return transform().childCount() > 0 ? transform().GetChild(0)->gameObject().GetComponent<Text>()
                                      : nullptr;
}

Transform* LockedLevels::starContainer() const {
  return transform().childCount() > 1 ? transform().GetChild(1) : nullptr;
}

void LockedLevels::Awake() {
  if (Transform* stars = starContainer()) {
    stars->SetLocalScale({1, 1, 1});
    // Hidden first because ShowStars leaves the images untouched for a count outside 0 to 3.
    for (int i = 0; i < stars->childCount(); ++i) SetChildActive(stars, i, false);
  }
  UnLockLevels();
}

void LockedLevels::UnLockLevels() {
  const std::string& name = gameObject().name();
  const bool open = ProgressStore::IsOpen(name);
  Button* button = gameObject().GetComponent<Button>();
  Text* text = label();
  if (open) {
    // The stored highest level is only ever raised here: with 7 stored, opening button 3 changes
    // nothing, and opening button 8 stores 8.
    if (int n = LevelNumber(name); ProgressStore::HighestLevel() < n)
      ProgressStore::SetHighestLevel(n);
    if (text) text->color = {1, 1, 1, 1};
    if (button) button->interactable = true;
    ShowStars(ProgressStore::Stars(name));
  } else {
    if (button) button->interactable = false;
    if (text) text->color = {1, 1, 1, 0.5f};
  }
  SetChildActive(&transform(), 2, !open);
}

// 3 shows every star, 2 all but the last, 1 the first, 0 none; any other value leaves them as
// they are, hidden since creation.
void LockedLevels::ShowStars(int stars) {
  Transform* container = starContainer();
  if (!container || stars < 0 || stars > 3) return;
  const int count = container->childCount();
  // With three images, 2 stars show images 0 and 1, and 1 star shows image 0. An empty container
  // gives a loop that does not run.
  int shown = stars == 3 ? count : stars == 2 ? count - 1 : stars == 1 ? 1 : 0;
  for (int i = 0; i < count; ++i) SetChildActive(container, i, i < shown);
}

void LockedLevels::Update() {
  if (Text* text = label()) {
    // Copied every frame because LevelCounter may rename the object after this button was created.
    text->text = gameObject().name();
    text->fontSize = kLabelFontSize;
  }
  if (Input::keyPressed(Key::Delete)) PlayerPrefs::DeleteAll();
}

void LockedLevels::LevelMenu() {
  SceneManager::LoadScene(gameObject().name());
}

}  // namespace pourly
