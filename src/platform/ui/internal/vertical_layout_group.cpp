/*
 * Stacks an object's children in a column by rewriting their local positions. Sizes are read
 * afresh on each Arrange, so the next call picks up rows added, resized or hidden.
 */
#include "platform/ui/internal/vertical_layout_group.h"

#include <algorithm>

#include "platform/core/describe.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_system.h"

namespace pourly {
namespace {

// A child without a UI element counts as 0 tall but still uses up one spacing.
float HeightOf(const GameObject& child) {
  float h = 0;
  for (const UiElement* e : child.GetComponents<UiElement>()) h = std::max(h, e->size.y);
  return h * child.transform().localScale().y;
}

}  // namespace

void VerticalLayoutGroup::Describe(Describer<VerticalLayoutGroup>& d) {
  DescribeElement(d);
  d.field("spacing", &VerticalLayoutGroup::spacing).field("padding", &VerticalLayoutGroup::padding);
}

void VerticalLayoutGroup::OnEnable() {
  UiSystem::Get().UiSwitchedOn();
}

void VerticalLayoutGroup::Arrange() {
  // With size.y 400, padding 20 and spacing 10, top starts at 180; a child 100 tall is centred at
  // 130 and the next starts at 70.
  float top = size.y * 0.5f - padding;
  for (Transform* child : transform().children()) {
    GameObject& go = child->gameObject();
    if (!go.activeSelf() || go.destroyPending()) continue;
    const float h = HeightOf(go);
    const Vec3 p = child->localPosition();
    const Vec3 wanted{0, top - h * 0.5f, p.z};
    if (p.x != wanted.x || p.y != wanted.y) child->SetLocalPosition(wanted);
    top -= h + spacing;
  }
}

}  // namespace pourly
