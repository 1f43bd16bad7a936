#pragma once
// What the player sees and hears of the level beyond the puzzle itself: the pencil's scratch
// while a line is drawn, a snap and a short flash at the line's end when a stroke is cut, the
// sad sound of a loss, and on every glass the goal line and a small count of the drops it
// still needs. It watches the level controller, the glasses' fill triggers and the level's
// outcome, and changes none of them.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pourly {

template <class T>
class Describer;
class AudioSource;
class GameManager;
class GlassFill;
class SpriteRenderer;
class Text;

class LevelFeedback : public Behaviour {
 public:
  static void Describe(Describer<LevelFeedback>& d);

  Ref<AudioSource> drawSound;  // loops while ink is being spent
  Ref<AudioSource> cutSound;
  Ref<AudioSource> loseSound;
  Ref<SpriteRenderer> cutFlash;
  Ref<GameObject> fillLine;    // copied onto each glass
  Ref<GameObject> counter;     // copied for each glass: a Text on a canvas that follows no edge
  float fillHeight = 0.5f;     // the goal line's height in the glass's own units
  float counterHeight = 2.1f;  // the counter's height above the glass's centre, world units
  float flashSeconds = 0.4f;

  // The drops a glass that counted `counted` still needs: never below 0.
  static int DropsNeeded(int counted);

  void Start() override;
  void Update() override;

  int glasses() const { return static_cast<int>(glasses_.size()); }
  // The counter's text for glass `i`, "" when it is hidden.
  std::string counterText(int i) const;

 private:
  struct Glass {
    Ref<Transform> glass;
    Ref<GlassFill> fill;
    Ref<Transform> line;
    Ref<Text> counter;
  };
  void FollowGlasses();
  void Listen();

  std::vector<Glass> glasses_;
  Ref<GameManager> gm_;
  float lastInk_ = 1;
  int quietFrames_ = 0;
  bool wasCut_ = false;
  bool lost_ = false;
  float flashStart_ = -1;
};

}  // namespace pourly
