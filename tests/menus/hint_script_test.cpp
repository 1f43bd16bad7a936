// A hint drawing's line follows its markers.
#include "menus/hint_script.h"

#include <gtest/gtest.h>

#include "app/game_hooks.h"
#include "platform/render/line_renderer.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

// Only the game's types are registered here, with no scene or asset folder, so the test builds its
// hint object by hand in code.
class HintScriptTest : public testing::EngineTest {
 protected:
  void SetUp() override { RegisterGameTypes(); }
};

TEST_F(HintScriptTest, ThePointsAreTheMarkersWorldPositionsInChildOrder) {
  GameObject* hint = engine().CreateObject("Hint");
  hint->transform().SetPosition({1, 1, 0});
  auto* line = hint->AddComponent<LineRenderer>();
  hint->AddComponent<HintScript>();
  Frame();
  EXPECT_EQ(line->positionCount(), 0) << "no markers, no points";

  // The hint sits at (1, 1), so the marker placed at local (1, 2) must come out as world point (2,
  // 3).
  std::vector<Transform*> markers;
  for (Vec3 at : {Vec3{0, 0, 0}, Vec3{1, 2, 0}, Vec3{3, -1, 0}}) {
    GameObject* m = engine().CreateObject("Marker");
    m->transform().SetParent(&hint->transform(), false);
    m->transform().SetLocalPosition(at);
    markers.push_back(&m->transform());
  }
  Frame();
  ASSERT_EQ(line->positionCount(), 3);
  EXPECT_EQ(line->GetPosition(1), (Vec3{2, 3, 0}));

  // The marker is put at world (-4, 4) while its parent is still at (1, 1), which makes its local
  // position (-5, 3). Moving the parent to the origin then carries it to world (-5, 3), so
  // swapping these two calls would change the expected point.
  markers[2]->SetPosition({-4, 4, 0});
  hint->transform().SetPosition({0, 0, 0});
  Frame();
  EXPECT_EQ(line->GetPosition(0), (Vec3{0, 0, 0}));
  EXPECT_EQ(line->GetPosition(1), (Vec3{1, 2, 0}));
  EXPECT_EQ(line->GetPosition(2), (Vec3{-5, 3, 0})) << "the marker moved with its parent";

  DestroyImmediate(&markers[0]->gameObject());
  Frame();
  EXPECT_EQ(line->positionCount(), 2);
}

}  // namespace
}  // namespace pourly
