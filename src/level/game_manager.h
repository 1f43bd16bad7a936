#pragma once
// The controller of one playable level. It turns the player's strokes into lines
// (a line renderer and one box collider per segment), spends ink from the pen,
// cuts a stroke that runs into anything else, makes every finished line a heavy
// body, and on the first finished stroke (or tap) sets the level in motion: the
// glass and the obstacles become dynamic, the taps pour, the restart countdown
// starts.
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/sprite.h"

namespace pourly {

class BoxCollider2D;
class Image;
class LineRenderer;
class Material;
class Slider;
class Text;

class GameManager : public Behaviour {
 public:
  static void Describe(Describer<GameManager>& d);

  static constexpr float kPenLength = 25;  // world units of pointer travel in a full pen
  static constexpr float kDrawThickness = 0.1f;
  static constexpr float kLineThickness = 0.05f;
  static constexpr float kLineWidth = 0.05f;
  static constexpr float kLineMassFactor = 500;

  Color lineColor{};
  std::shared_ptr<Material> lineMaterial;
  Ref<Transform> Pencil;
  Sprite SurpriseGlass;
  Sprite HappyGlass;
  Ref<Slider> PenCapacity;
  Ref<Text> PenPercent;
  std::vector<Ref<GameObject>> Hint;
  Ref<Image> Star1;
  Ref<Image> Star2;
  Ref<Image> Star3;
  Ref<GameObject> LevComp;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Starts a new line; the press's screen position is not used.
  void CreateLine(Vec2 mousePosition);
  // Freezes every finished line: kinematic and no longer simulated.
  void StopAllPhysics();

  // What the level has done so far, for the summary and tests.
  int strokes() const { return static_cast<int>(listLine.size()); }
  bool physicsStarted() const { return clickCont > 0; }
  int physicsStarts() const { return clickCont; }
  float ink() const;
  const std::vector<Vec2>& points() const { return listPoint; }
  GameObject* line() const { return currentLine.get(); }
  bool cutOff() const { return stopHolding; }
  bool drawing() const { return allowDrawing; }

 private:
  // The reward of a hint ad: every hint object hidden at the start is shown.
  void ShowHints();
  void Press();
  void DrawStep(Vec3 p);
  void TestSegment(Vec2 a, Vec2 b, Vec2 pointer);
  void CutOff();
  void FinishOnRelease();
  void GiveBody();
  void StartPhysics();
  void HidePencil();
  void SetPencilWobble(bool on);
  void SpendInk(float distance);
  // The line's segments get their final thickness and the body continuous collision.
  void ThinSegments(bool enable);

  std::vector<Ref<GameObject>> Obs;
  std::vector<Ref<GameObject>> listLine;
  std::vector<Vec2> listPoint;
  Ref<GameObject> currentLine;
  Ref<GameObject> currentColliderObject;
  std::vector<Ref<GameObject>> waterTap;
  Ref<GameObject> Glass;
  Vec3 LastMosPos{};
  Ref<BoxCollider2D> currentBoxCollider2D;
  Ref<LineRenderer> currentLineRenderer;
  bool stopHolding = false;
  bool allowDrawing = true;
  int clickCont = 0;
};

}  // namespace pourly
