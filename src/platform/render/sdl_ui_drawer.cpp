/*
 * Draw paints one frame of the UI. It first updates which button the press belongs to, then takes
 * the elements in draw order, places each in output pixels through one shared layout and hands it
 * to the drawing method for its type. Images also pass through ButtonTint, which can change both
 * their colour and their rectangle. Shapes and labels are queued in the shared batch in the order
 * they must overlap, and the flush at the end of Draw sends out what is left. The pressed button
 * carries over from frame to frame, so TrackPress has to run before any image is drawn.
 */
#include "platform/render/sdl_ui_drawer.h"

#include <SDL2/SDL_timer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/internal/sdl_sprite_draw.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/internal/ui_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace pourly {

namespace {

constexpr Rgba8 kNavy{43, 58, 85, 255};
constexpr Rgba8 kFocusBlue{63, 169, 245, 255};

// Scales the alpha the colour already has: 255 at 0.6 gives 153. The clamp comes before the cast
// because a float outside 0 to 255 has no defined value as a uint8_t.
Rgba8 WithAlpha(Rgba8 c, float alpha) {
  c.a = static_cast<uint8_t>(std::clamp(c.a * alpha, 0.0f, 255.0f));
  return c;
}

TextAlign AlignOf(TextAlignment a) {
  return a == TextAlignment::Left    ? TextAlign::Left
         : a == TextAlignment::Right ? TextAlign::Right
                                     : TextAlign::Center;
}

}  // namespace

SdlUiDrawer::Placed SdlUiDrawer::Place(const UiElement& e, const UiLayout& layout,
                                       const ScreenView& view) const {
  const UiLayout::Placed p = layout.Place(e);
  // The two scales multiply because the layout maps reference pixels to screen pixels and the view
  // maps those to output pixels: 0.5 and 3 give 1.5.
  return {view.ToOutput(p.rect.min), view.ToOutput(p.rect.max), p.scale * view.scale()};
}

void SdlUiDrawer::TrackPress(Engine& engine) {
  const InputState& in = engine.input();
  if (in.pressed) {
    UiElement* hit = UiSystem::HitTest(in.position);
    // The element hit may be a child of the button, such as its label, so the button is looked for
    // up the parents. A press that hits no button clears the old one.
    pressed_ = hit ? hit->gameObject().GetComponentInParent<Button>() : nullptr;
  }
  if (!in.held) pressed_.reset();
}

// Looks for a button on this very object, not on its parents. `place` is changed in place for a
// pushed button, so callers must build their quad afterwards.
Rgba8 SdlUiDrawer::ButtonTint(const GameObject& go, Rgba8 color, Placed& place,
                              Engine& engine) const {
  Button* b = go.GetComponent<Button>();
  if (!b) return color;
  // Tested before the press, so a switched-off button never looks pushed. The grey is the mean of
  // the channels and the colour moves 60% towards it: (240, 120, 30) has mean 130 and becomes
  // about (174, 126, 90).
  if (!b->interactable) {
    // Greyed and see-through, like a switched-off control.
    Rgba8 grey{static_cast<uint8_t>((color.r + color.g + color.b) / 3), 0, 0, color.a};
    grey.g = grey.b = grey.r;
    return WithAlpha(Lerp(color, grey, 0.6f), 0.6f);
  }
  if (b == pressed_.get()) {
    Vec2 pointer = engine.input().position;
    UiRect r = b->screenRect();
    // The pointer and this rectangle are both in screen coordinates, unlike `place`. Sliding off
    // the button restores its normal look, and sliding back while still holding pushes it in
    // again.
    if (r.Contains(pointer)) {
      // Pushed in: a little smaller and darker.
      Vec2 c = (place.min + place.max) * 0.5f;
      // Shrinks about the centre so the picture does not shift: edges at 0 and 100 move to 3 and
      // 97.
      place.min = c + (place.min - c) * 0.94f;
      place.max = c + (place.max - c) * 0.94f;
      return Multiply(color, {210, 210, 215, 255});
    }
  }
  return color;
}

void SdlUiDrawer::DrawImage(const UiElement& e, Placed p, Engine& engine) {
  const auto& img = static_cast<const Image&>(e);
  Rgba8 color = ButtonTint(e.gameObject(), ToRgba8(img.color), p, engine);
  ScreenQuad q = ScreenQuad::Rect(p.min, p.max);
  if (img.sprite.empty())
    DrawColorQuad(batch_, q, color, img.fill());
  else
    DrawSprite(batch_, sprites_, img.sprite.name, q, color, img.fill());
}

void SdlUiDrawer::DrawLabel(const std::string& text, Placed p, int pixelSize, Rgba8 color,
                            TextAlign align, float padding, float* endX) {
  Vec2 size = p.max - p.min;
  // At least 1, because 0 would mean "no limit" to the text cache and a tiny box would get
  // full-size text.
  int maxW = std::max(1, static_cast<int>(size.x - 2 * padding));
  const auto* t = texts_.Get(text, pixelSize, maxW, std::max(1, static_cast<int>(size.y)), align);
  if (!t) {
    // With nothing to draw the caret still needs a place, so the end is put at the padded edge
    // where the text would begin.
    if (endX) *endX = align == TextAlign::Right ? p.max.x - padding : p.min.x + padding;
    return;
  }
  float x = align == TextAlign::Left    ? p.min.x + padding
            : align == TextAlign::Right ? p.max.x - padding - t->width
                                        : (p.min.x + p.max.x - t->width) * 0.5f;
  float y = (p.min.y + p.max.y - t->height) * 0.5f;
  // Whole pixels keep the text texture lined up with the output, so filtering does not blur it.
  x = std::round(x);
  y = std::round(y);
  Vec2 a{x, y}, b{x + t->width, y + t->height};
  Geometry& g = batch_.For(t->texture);
  // Light text gets a soft navy shadow so it reads on light art too.
  if (color.r + color.g + color.b > 600 && color.a > 200) {
    // At least one pixel, so the shadow does not vanish at small scales: 0.5 gives 2 pixels, 0.1
    // would round to 0 and gives 1. It is queued before the text and so lies under it.
    float d = std::max(1.0f, std::round(p.scale * 3));
    g.AddQuad({a + Vec2{0, d}, Vec2{b.x, a.y + d}, b + Vec2{0, d}, Vec2{a.x, b.y + d}},
              {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, WithAlpha(kNavy, 0.45f * color.a / 255.0f));
  }
  g.AddQuad({a, {b.x, a.y}, b, {a.x, b.y}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, color);
  if (endX) *endX = b.x;
}

void SdlUiDrawer::DrawText(const UiElement& e, Placed p) {
  const auto& t = static_cast<const Text&>(e);
  if (t.text.empty()) return;
  DrawLabel(t.text, p, static_cast<int>(std::lround(t.fontSize * p.scale)), ToRgba8(t.color),
            AlignOf(t.alignment), 0);
}

void SdlUiDrawer::Shape(const char* shape, Vec2 min, Vec2 max, Rgba8 color) {
  // Insetting by a border can leave nothing or turn the corners around. A slider 4 pixels high has
  // a border of 2, so its inside has no height and is skipped here.
  if (max.x - min.x < 1 || max.y - min.y < 1) return;
  DrawSprite(batch_, sprites_, shape, ScreenQuad::Rect(min, max), color);
}

void SdlUiDrawer::DrawSlider(const UiElement& e, Placed p) {
  const auto& s = static_cast<const Slider&>(e);
  const char* capsule = SdlSpriteCache::kCapsule;
  float h = p.max.y - p.min.y;
  float border = std::max(2.0f, std::round(h * 0.14f));
  // Not interactable only means it cannot be dragged: the pen's ink gauge is one.
  Shape(capsule, p.min, p.max, kNavy);
  Vec2 inMin = p.min + Vec2{border, border}, inMax = p.max - Vec2{border, border};
  Shape(capsule, inMin, inMax, ToRgba8(s.backgroundColor));
  float v = s.normalizedValue();
  if (v <= 0) return;
  float innerH = inMax.y - inMin.y;
  // The fill is never narrower than it is high, so both round ends of the capsule fit. In a 200 by
  // 30 inside, a value of 0.1 would be 20 wide and is drawn 30 wide.
  float right = inMin.x + std::max(innerH, (inMax.x - inMin.x) * v);
  Shape(capsule, inMin, {right, inMax.y}, ToRgba8(s.fillColor));
  // A light shine along the top of the fill.
  if (right - inMin.x > innerH * 1.5f)
    Shape(capsule, inMin + Vec2{innerH * 0.35f, innerH * 0.16f},
          {right - innerH * 0.35f, inMin.y + innerH * 0.42f}, Rgba8{255, 255, 255, 80});
}

void SdlUiDrawer::DrawInputField(const UiElement& e, Placed p) {
  const auto& f = static_cast<const InputField&>(e);
  bool focused = f.isFocused();
  float border = std::max(2.0f, std::round(p.scale * (focused ? 8 : 6)));
  // The frame is a full box in the border colour with a smaller background box laid over it, so
  // the order matters.
  Shape(SdlSpriteCache::kBox, p.min, p.max, focused ? kFocusBlue : kNavy);
  Shape(SdlSpriteCache::kBox, p.min + Vec2{border, border}, p.max - Vec2{border, border},
        ToRgba8(f.backgroundColor));
  int px = static_cast<int>(std::lround(f.fontSize * p.scale));
  float padding = (p.max.y - p.min.y) * 0.3f;
  // Start value for the caret when the field is empty; DrawLabel moves it to the end of the text
  // otherwise.
  float end = p.min.x + padding;
  if (!f.text.empty())
    DrawLabel(f.text, p, px, ToRgba8(f.textColor), TextAlign::Left, padding, &end);
  else if (!focused)
    DrawLabel(f.placeholder, p, px, ToRgba8(f.placeholderColor), TextAlign::Left, padding);
  // The caret blinks twice a second on real time.
  if (focused && SDL_GetTicks() / 500 % 2 == 0) {
    // The caret's width is also its gap to the text, so both grow with the scale.
    float caretH = std::round(px * 1.1f), w = std::max(2.0f, std::round(p.scale * 5));
    float x = std::round(end + w), y = std::round((p.min.y + p.max.y - caretH) * 0.5f);
    DrawColorQuad(batch_, ScreenQuad::Rect({x, y}, {x + w, y + caretH}), ToRgba8(f.textColor));
  }
}

void SdlUiDrawer::Draw(Engine& engine, const ScreenView& view) {
  TrackPress(engine);
  auto elements = UiSystem::DrawOrder();
  const UiLayout layout(UiScreenMap::For(view.screenWidth, view.screenHeight), elements);
  elements_ = static_cast<int>(elements.size());
  for (UiElement* e : elements) {
    Placed p = Place(*e, layout, view);
    // The runtime type is checked here, which is what makes the static_casts in the drawing
    // methods valid. An element of none of these types is counted but not drawn.
    if (dynamic_cast<Image*>(e))
      DrawImage(*e, p, engine);
    else if (dynamic_cast<Text*>(e))
      DrawText(*e, p);
    else if (dynamic_cast<Slider*>(e))
      DrawSlider(*e, p);
    else if (dynamic_cast<InputField*>(e))
      DrawInputField(*e, p);
  }
  batch_.Flush();
}

}  // namespace pourly
