#pragma once
// The operations behind the game's buttons: moving between the menus and the levels,
// reloading, going on, the hint, the leaderboard and closing panels. Scenes bind them.
#include "platform/core/behaviour.h"

namespace pourly {

template <class T>
class Describer;

class ButtonManager : public Behaviour {
 public:
  static void Describe(Describer<ButtonManager>& d);

  static constexpr const char* kMainMenuScene = "MainMenu";
  static constexpr const char* kLevelMenuScene = "LevelMenu";
  // Shown after the last level is won, when the build has it.
  static constexpr const char* kClosingScene = "Closing";

  // A countdown left running by a level must show nothing in the scene that follows.
  void Start() override;

  void Home();
  // The level select.
  void Play();
  // The first level not yet won; the level select once every level is (the main menu's play
  // button, so a player goes straight on where they stopped).
  void PlayNextLevel();
  void LevelSelect();
  void Reload();
  // The next level by build index; after the last level, the closing screen (the level select
  // in a build without one).
  void NextLevel();
  void Hint();
  void leaderboard();
  // Hides the panel this button sits in.
  void Close();
  void Ad() {}
};

}  // namespace pourly
