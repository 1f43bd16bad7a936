#pragma once
// The trigger inside the glass: counts each fluid particle that falls in once, wins the level
// at the 71st, and loses it when the fluid stops arriving for five seconds before that.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

template <class T>
class Describer;
class GameManager;
class SpriteRenderer;

class GlassFill : public Behaviour {
 public:
  static void Describe(Describer<GlassFill>& d);

  static constexpr int kWinCount = 71;
  static constexpr float kLossSeconds = 5;
  static constexpr float kResultDelay = 2;
  // Where the glass's mouth is, in the glass's own units: the celebration starts there.
  static constexpr float kMouthHeight = 1.3f;
  // Ink left, in whole percent, that each star needs.
  static constexpr int kThreeStars = 76;
  static constexpr int kTwoStars = 51;
  static constexpr int kOneStar = 26;

  // The rating of a win with `ink` (0..1) left in the pen.
  static int StarsFor(float ink, int current = 0);

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  // The loss check, five seconds after the latest counted particle.
  void Check();
  // Two seconds after the win: stores the progress and shows the result.
  void nextScene();
  // Paused between the win and nextScene: the progress keys are stored now.
  void OnApplicationPause(bool paused) override;

  int count() const { return trigCont; }
  int stars() const { return Star; }

 private:
  SpriteRenderer* face() const;
  void Win();
  void ShowResultPanel() const;
  // The progress keys of the won level at build index `b`, then the leaderboard check or the ad.
  void StoreProgress(int b);
  // The keys alone, once; whether they opened a new highest level is kept for StoreProgress.
  void SaveKeys(int b);

  int trigCont = 0;
  Ref<GameManager> gm;
  int Star = 0;
  bool won_ = false;
  bool keysSaved_ = false;
  bool opensHighest_ = false;
};

}  // namespace pourly
