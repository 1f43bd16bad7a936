#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace pourly {
namespace {

class RenderersTest : public testing::EngineTest {
 protected:
  std::vector<GameObject*> Load(const std::string& text) {
    return engine().LoadObjects(nlohmann::json::parse(text), "renderers scene");
  }
};

TEST_F(RenderersTest, MaterialsAreSharedByNameWithinOneEngine) {
  auto a = Material::Shared("Line");
  auto b = Material::Shared("Line");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, Material::Shared("Other"));
  EXPECT_EQ(a->GetColor("_Color"), Color::White());  // never set: leaves tints alone
  a->SetColor("_Color", {1, 0, 0, 1});
  EXPECT_EQ(b->color(), (Color{1, 0, 0, 1}));

  engine(EngineOptions{});  // a fresh engine starts without materials
  EXPECT_EQ(engine().data<RenderSystem>().materialCount(), 0u);
  EXPECT_EQ(Material::Shared("Line")->color(), Color::White());
}

TEST_F(RenderersTest, SceneFieldsReachTheRenderers) {
  auto roots = Load(R"({"objects": [
    {"name": "Glass", "components": [
      {"type": "SpriteRenderer", "sprite": "glass_neutral", "color": "#ff0000", "size": [2, 3],
       "sortingOrder": 4, "flipX": true}]},
    {"name": "Line", "components": [
      {"type": "LineRenderer", "sharedMaterial": "Ink", "startWidth": 0.05, "endWidth": 0.05,
       "useWorldSpace": false, "points": [[0, 0], [1, 2, 0]]}]}
  ]})");
  ASSERT_EQ(roots.size(), 2u);
  auto* sr = roots[0]->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sr->sprite.name, "glass_neutral");
  EXPECT_EQ(sr->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(sr->size, (Vec2{2, 3}));
  EXPECT_EQ(sr->sortingOrder, 4);
  EXPECT_TRUE(sr->flipX);
  auto* lr = roots[1]->GetComponent<LineRenderer>();
  EXPECT_EQ(lr->sharedMaterial, Material::Shared("Ink"));
  EXPECT_FALSE(lr->useWorldSpace);
  EXPECT_EQ(lr->positionCount(), 2);
  EXPECT_EQ(lr->GetPosition(1), (Vec3{1, 2, 0}));
}

TEST_F(RenderersTest, BadSpriteAndMaterialValuesAreSceneErrors) {
  for (const char* component : {R"({"type": "SpriteRenderer", "sprite": "../../etc/passwd"})",
                                R"({"type": "SpriteRenderer", "sprite": 3})",
                                R"({"type": "LineRenderer", "sharedMaterial": ""})"}) {
    SCOPED_TRACE(component);
    std::string scene =
        std::string(R"({"objects": [{"name": "X", "components": [)") + component + "]}]}";
    try {
      Load(scene);
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("/X"), std::string::npos) << e.what();
    }
  }
}

TEST_F(RenderersTest, LinePointsInLocalSpaceFollowTheTransform) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  GameObject* go = GameObject::Create("Line");
  go->transform().SetParent(&parent->transform(), false);
  auto* lr = go->AddComponent<LineRenderer>();
  lr->SetPositionCount(2);
  lr->SetPosition(1, {1, 0, 0});
  lr->useWorldSpace = false;
  auto local = lr->WorldPoints();
  ASSERT_EQ(local.size(), 2u);
  EXPECT_NEAR(local[0].x, 10, 1e-5);
  EXPECT_NEAR(local[1].x, 10, 1e-5);  // (1, 0) turned a quarter to (0, 1)
  EXPECT_NEAR(local[1].y, 1, 1e-5);
  lr->useWorldSpace = true;
  EXPECT_EQ(lr->WorldPoints()[1], (Vec2{1, 0}));
}

TEST_F(RenderersTest, LineIndicesOutsideTheRangeAreLoggedNotWritten) {
  auto* lr = GameObject::Create("Line")->AddComponent<LineRenderer>();
  lr->SetPositionCount(1);
  LogCapture log;
  lr->SetPosition(1, {5, 5, 0});
  lr->SetPosition(-1, {5, 5, 0});
  EXPECT_EQ(lr->GetPosition(3), Vec3{});
  lr->SetPositionCount(-2);
  EXPECT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(lr->positionCount(), 0);
}

TEST_F(RenderersTest, SpriteCornersAreScaledTurnedAndCentred) {
  GameObject* go = GameObject::Create("Sprite");
  go->transform().SetPosition({2, 1, 0});
  go->transform().SetLocalScale({2, 1, 1});
  go->transform().SetLocalEulerAngles({0, 0, 90});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->size = {1, 0.5f};
  auto c = sr->worldCorners();
  // Local half extents (1, 0.25) after scale, turned a quarter: x spans 0.25, y spans 1.
  EXPECT_NEAR(c.bottomLeft.x, 2.25f, 1e-5);
  EXPECT_NEAR(c.bottomLeft.y, 0, 1e-5);
  EXPECT_NEAR(c.topRight.x, 1.75f, 1e-5);
  EXPECT_NEAR(c.topRight.y, 2, 1e-5);
}

}  // namespace
}  // namespace pourly
