#pragma once
// Draws the UI canvases over the world, in the UI system's draw order and with
// its reference-frame mapping, so what is drawn is what the pointer hits:
// images (fill amount), texts, sliders, input fields, and buttons pressed or
// not interactable.
#include "platform/core/ref.h"
#include "platform/render/sdl_batch.h"
#include "platform/render/sdl_screen_view.h"
#include "platform/render/sdl_sprite_cache.h"
#include "platform/render/sdl_text_cache.h"

namespace pourly {

class Engine;
class GameObject;
class UiElement;
class Button;
struct UiRect;
class UiLayout;

class SdlUiDrawer {
 public:
  SdlUiDrawer(SdlBatch& batch, SdlSpriteCache& sprites, SdlTextCache& texts)
      : batch_(batch), sprites_(sprites), texts_(texts) {}

  void Draw(Engine& engine, const ScreenView& view);
  int lastElementCount() const { return elements_; }

 private:
  struct Placed {
    Vec2 min, max;  // output pixels
    float scale;    // output pixels per reference pixel
  };
  Placed Place(const UiElement& e, const UiLayout& layout, const ScreenView& view) const;
  void TrackPress(Engine& engine);
  // How the button on `go` (if any) changes the look of its picture.
  Rgba8 ButtonTint(const GameObject& go, Rgba8 color, Placed& place, Engine& engine) const;
  void DrawImage(const UiElement& e, Placed p, Engine& engine);
  void DrawText(const UiElement& e, Placed p);
  // A built-in shape of the sprite cache in an upright rectangle.
  void Shape(const char* shape, Vec2 min, Vec2 max, Rgba8 color);
  void DrawSlider(const UiElement& e, Placed p);
  void DrawInputField(const UiElement& e, Placed p);
  void DrawLabel(const std::string& text, Placed p, int pixelSize, Rgba8 color, TextAlign align,
                 float padding, float* endX = nullptr);

  SdlBatch& batch_;
  SdlSpriteCache& sprites_;
  SdlTextCache& texts_;
  Ref<Button> pressed_;  // the button under the current press
  int elements_ = 0;
};

}  // namespace pourly
