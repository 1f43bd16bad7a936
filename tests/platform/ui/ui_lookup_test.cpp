// The UI system finds its canvases and layout groups once and keeps them until one is switched
// on, so what is drawn and arranged follows canvases that come, go and come back.
#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "platform/ui/internal/vertical_layout_group.h"
#include "platform/ui/ui_system.h"
#include "ui_scene.h"

namespace pourly {
namespace {

class UiLookupTest : public testing::UiTest {};

TEST_F(UiLookupTest, DrawOrderFollowsCanvasesSwitchedOnOffAndMadeLater) {
  Canvas* first = MakeCanvas(0, "First");
  auto* a = Add<Image>(*first, "A", {0, 0}, {10, 10});
  Frame();
  ASSERT_EQ(UiSystem::DrawOrder(), std::vector<UiElement*>{a});

  Canvas* later = MakeCanvas(0, "Later");  // made after the first lookup
  auto* b = Add<Image>(*later, "B", {0, 0}, {10, 10});
  EXPECT_EQ(UiSystem::DrawOrder(), (std::vector<UiElement*>{a, b}));

  first->gameObject().SetActive(false);
  EXPECT_EQ(UiSystem::DrawOrder(), std::vector<UiElement*>{b});
  // Back on, it keeps its place in creation order among canvases of the same sort order.
  first->gameObject().SetActive(true);
  EXPECT_EQ(UiSystem::DrawOrder(), (std::vector<UiElement*>{a, b}));

  later->SetEnabled(false);
  EXPECT_EQ(UiSystem::DrawOrder(), std::vector<UiElement*>{a});
  later->SetEnabled(true);
  EXPECT_EQ(UiSystem::DrawOrder(), (std::vector<UiElement*>{a, b}));

  DestroyImmediate(&first->gameObject());
  EXPECT_EQ(UiSystem::DrawOrder(), std::vector<UiElement*>{b});
}

TEST_F(UiLookupTest, ALayoutGroupSwitchedOnLaterIsArranged) {
  Canvas* canvas = MakeCanvas();
  Frame();  // the lookup happens before the list exists
  auto* list = Add<VerticalLayoutGroup>(*canvas, "List", {0, 0}, {100, 100});
  list->gameObject().SetActive(false);
  auto* row = Add<Image>(*list, "Row", {0, 0}, {100, 20});
  Frame();
  EXPECT_EQ(row->transform().localPosition().y, 0);  // not arranged while it is off
  list->gameObject().SetActive(true);
  Frame();
  EXPECT_EQ(row->transform().localPosition().y, 40);  // top edge 50, half a row down
}

}  // namespace
}  // namespace pourly
