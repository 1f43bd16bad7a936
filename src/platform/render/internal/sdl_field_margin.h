#pragma once
// The margin around the play field when the window is another shape than the
// field (landscape, or a tall phone): a darker shade of the camera's background
// with a few soft bubbles and a shadow along the field's edges, so the field
// reads as a board lying on a table rather than a picture with a hole beside it.
#include "platform/render/sdl_geometry.h"

namespace pourly {

// Output pixels; min is the top-left corner.
struct PixelRect {
  Vec2 min, max;
};

// Adds the margin between `field` and `view` to `g`; nothing when the field
// covers the view (within a pixel).
void AddFieldMargins(Geometry& g, PixelRect field, PixelRect view, Rgba8 background);

}  // namespace pourly
