/*
 * Turns each frame's pointer and keyboard input into selection, clicks, slider values and typed
 * text, and answers which element lies under a point. DrawOrder flattens the shown canvases into
 * one back-to-front list; HitTest walks it from the end, and Control climbs from the element found
 * to the control that owns it. BeforeUpdate handles press, drag, release and typing in that order,
 * with selected_ and pressed_ carrying the state between frames. Canvases and layout groups are
 * looked up once and kept until found_ is cleared.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/internal/ui_layout.h"
#include "platform/ui/internal/vertical_layout_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_element.h"

namespace pourly {
namespace {

// Parents go in before their children, so a child draws over its parent. An inactive object ends
// its whole branch, while a disabled element leaves out only itself.
void Collect(const Transform& node, const Canvas& canvas, std::vector<UiElement*>& out) {
  const GameObject& go = node.gameObject();
  if (!go.activeInHierarchy()) return;
  // A nested canvas is drawn on its own sort order.
  if (const Canvas* own = go.GetComponent<Canvas>(); own && own != &canvas) return;
  for (UiElement* e : go.GetComponents<UiElement>())
    if (e->enabled()) out.push_back(e);
  for (const Transform* child : node.children()) Collect(*child, canvas, out);
}

// The control a hit element belongs to: a Button, Slider or InputField on it
// or on the nearest object above it that has one.
UiElement* Control(UiElement* hit) {
  // A disabled control is passed over and the climb goes on, so an enabled one further up can
  // still take the press.
  for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (auto* b = go.GetComponent<Button>(); b && b->enabled()) return b;
    if (auto* s = go.GetComponent<Slider>(); s && s->enabled()) return s;
    if (auto* f = go.GetComponent<InputField>(); f && f->enabled()) return f;
  }
  return nullptr;
}

bool Interactable(const UiElement* control) {
  if (auto* b = dynamic_cast<const Button*>(control)) return b->interactable;
  if (auto* s = dynamic_cast<const Slider*>(control)) return s->interactable;
  if (auto* f = dynamic_cast<const InputField*>(control)) return f->interactable;
  return false;
}

void Drag(Slider& slider, Vec2 screen) {
  UiRect r = slider.screenRect();
  float width = r.size().x;
  // With a rectangle from x 100 to 300 and a range of 0 to 10, a pointer at 150 gives t = 0.25 and
  // the value 2.5; at 400 it is held to 1. A rectangle without width gives the minimum instead of
  // dividing by zero.
  float t = width > 0 ? std::clamp((screen.x - r.min.x) / width, 0.0f, 1.0f) : 0.0f;
  slider.SetValue(slider.minValue() + t * (slider.maxValue() - slider.minValue()));
}

}  // namespace

UiSystem& UiSystem::Get() {
  return Engine::current().system<UiSystem>();
}

void UiSystem::FindUi() {
  if (found_) return;
  found_ = true;
  const Engine& engine = Engine::current();
  canvases_.clear();
  for (Canvas* c : engine.FindObjectsOfType<Canvas>()) canvases_.emplace_back(c);
  groups_.clear();
  for (VerticalLayoutGroup* g : engine.FindObjectsOfType<VerticalLayoutGroup>())
    groups_.emplace_back(g);
}

std::vector<UiElement*> UiSystem::DrawOrder() {
  UiSystem& ui = Get();
  ui.FindUi();
  std::vector<Canvas*> canvases;
  for (const Ref<Canvas>& ref : ui.canvases_)
    if (Canvas* c = ref.get(); c && c->isActiveAndEnabled()) canvases.push_back(c);
  // Stable, so canvases with equal sortOrder keep their creation order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<UiElement*> out;
  for (const Canvas* c : canvases) Collect(c->transform(), *c, out);
  return out;
}

namespace {

// How far a point lies outside a rectangle (0 inside).
float Outside(const UiRect& r, Vec2 p) {
  // At most one side is positive: for x from 10 to 50, a point at 56 gives max(-46, 0, 6) = 6.
  const float dx = std::max({r.min.x - p.x, 0.0f, p.x - r.max.x});
  const float dy = std::max({r.min.y - p.y, 0.0f, p.y - r.max.y});
  return std::sqrt(dx * dx + dy * dy);
}

UiRect Grown(const UiRect& r, float minimum) {
  const Vec2 size = r.size();
  // Grows about the centre and never shrinks: 20 by 60 with a minimum of 44 becomes 44 by 60.
  return UiRect::Centred(r.centre(), {std::max(size.x, minimum), std::max(size.y, minimum)});
}

}  // namespace

UiElement* UiSystem::HitTest(Vec2 screen) {
  std::vector<UiElement*> order = DrawOrder();
  const UiLayout layout(UiScreenMap::Current(), order);
  auto front = order.rbegin();
  while (front != order.rend() &&
         !((*front)->raycastTarget() && layout.Place(**front).rect.Contains(screen)))
    ++front;
  UiElement* hit = front == order.rend() ? nullptr : *front;
  const float minimum = Get().minimumTarget_;
  if (minimum <= 0 || (hit && Control(hit) && Interactable(Control(hit)))) return hit;
  // A finger is wider than a small control: a press just beside one, on nothing else that
  // takes it, goes to the nearest control drawn in front of what was hit.
  UiElement* nearest = nullptr;
  float distance = 0;
  // Stops at the element hit, so nothing behind it can take the press. With no hit, front is the
  // end and the whole list is tried.
  for (auto it = order.rbegin(); it != front; ++it) {
    UiElement* control = Control(*it);
    if (!(*it)->raycastTarget() || !control || !Interactable(control)) continue;
    const UiRect r = layout.Place(**it).rect;
    if (!Grown(r, minimum).Contains(screen)) continue;
    const float d = Outside(r, screen);
    // The grown rectangle only admits a control; the distance to the drawn one ranks it. On equal
    // distances the one in front stays.
    if (!nearest || d < distance) nearest = *it, distance = d;
  }
  return nearest ? nearest : hit;
}

InputField* UiSystem::textField() const {
  GameObject* go = selected_.get();
  auto* field = go ? go->GetComponent<InputField>() : nullptr;
  if (!field || !field->isActiveAndEnabled() || !field->interactable) return nullptr;
  // The hit may be a child of the field, hence the climb to the field's own object.
  const UiElement* front = HitTest(field->screenRect().centre());
  for (const Transform* t = front ? &front->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == go) return field;
  return nullptr;
}

void UiSystem::BeforeUpdate() {
  const InputState& in = Engine::current().input();
  if (in.pressed) {
    UiElement* hit = HitTest(in.position);
    pressOnUi_ = hit != nullptr;
    UiElement* control = Control(hit);
    pressed_ = nullptr;
    if (control && Interactable(control)) {
      selected_ = &control->gameObject();
      pressed_ = &control->gameObject();
    } else {
      selected_ = nullptr;
    }
  }
  // The press frame counts too, so a slider jumps to the pointer at once.
  if (GameObject* go = pressed_.get(); go && (in.pressed || in.held)) {
    if (auto* s = go->GetComponent<Slider>(); s && s->isActiveAndEnabled() && s->interactable)
      Drag(*s, in.position);
  }
  if (in.released) {
    GameObject* go = pressed_.get();
    // Cleared wherever the release lands, so no later frame drags or clicks on this press.
    pressed_ = nullptr;
    if (go) {
      auto* b = go->GetComponent<Button>();
      // Compares controls, not elements: pressing a button's label and releasing on its background
      // still clicks.
      if (b && b->isActiveAndEnabled() && b->interactable && Control(HitTest(in.position)) == b) {
        ++clicks_;
        b->Click();
      }
    }
  }
  // Runs after the press, so text arriving in the same frame goes to the newly selected field.
  if (!in.text.empty() || in.backspace || in.keyPressed(Key::Enter)) {
    if (InputField* f = textField()) {
      f->Type(in.text, in.backspace);
      // After the text of the same frame, so a name typed and entered at once is all sent.
      if (in.keyPressed(Key::Enter)) f->Submit();
    }
  }
}

// Rows made during the frame are in place before it is drawn.
void UiSystem::AfterFrame() {
  // A group switched on during the frame has cleared found_, so it is found here before the
  // arranging.
  FindUi();
  for (size_t i = 0; i < groups_.size(); ++i)
    if (VerticalLayoutGroup* group = groups_[i].get(); group && group->isActiveAndEnabled())
      group->Arrange();
}

void UiSystem::BeforeSceneChange() {
  found_ = false;
  selected_ = nullptr;
  pressed_ = nullptr;
  pressOnUi_ = false;
}

}  // namespace pourly
