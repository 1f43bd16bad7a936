#pragma once
// The celebration burst: Play() throws `count` sprites out of the object's
// position in random directions; they fall under a little gravity and fade out
// over `lifetime` seconds. Stepped on real (unscaled) time in Update, so it
// runs headless and while the game is frozen.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/sprite.h"

namespace pourly {

template <class T>
class Describer;

struct Particle {
  Vec2 position;  // world units
  Vec2 velocity;  // world units per second
  float age = 0;  // seconds
  float lifetime = 1;
  float size = 0.2f;  // world units, width and height
  Color color;        // faded: alpha falls from the system's alpha to 0 over the lifetime
};

class ParticleSystem : public Component {
 public:
  static void Describe(Describer<ParticleSystem>& d);

  Color color = Color::White();
  Sprite sprite;
  int count = 30;
  float lifetime = 1;  // seconds
  float speed = 3;     // world units per second, the fastest particle
  float size = 0.2f;   // world units
  float gravity = 4;   // world units per second squared, downwards
  int sortingOrder = 0;
  bool playOnAwake = false;

  // Emits a new burst (adding to any still flying).
  void Play();
  // Ends the effect: every particle goes at once.
  void Stop();
  // Some particle is still alive.
  bool isPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the particles by `dt` seconds (the frame does this itself).
  void Step(float dt);

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  std::vector<Particle> particles_;
};

}  // namespace pourly
