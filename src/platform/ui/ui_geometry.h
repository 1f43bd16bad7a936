#pragma once
// The UI's reference frame: 1080 x 1920 portrait pixels, origin at the centre,
// y up. It is shown as large as fits on the screen, keeping 9:16 and centred.
// A screen of another shape shows more reference pixels on two sides (the
// slack); elements near the frame's edges keep to the screen's edges there, and
// an element that covers the whole frame covers the whole screen. The window
// host draws with these same mappings that the hit tests use.
#include "platform/core/math.h"
#include "platform/input/input.h"

namespace pourly {

constexpr float kUiReferenceWidth = 1080;
constexpr float kUiReferenceHeight = 1920;

struct UiRect {
  Vec2 min, max;  // min has the smaller x and y
  Vec2 size() const { return max - min; }
  Vec2 centre() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  static UiRect Centred(Vec2 centre, Vec2 size) {
    Vec2 half{size.x * 0.5f, size.y * 0.5f};
    return {centre - half, centre + half};
  }
};

struct UiScreenMap {
  float scale = 1;        // screen pixels per reference pixel
  Vec2 centre{540, 960};  // screen pixels of the reference origin
  int screenWidth = 1080, screenHeight = 1920;
  // Reference pixels the screen shows beyond the frame on each side: x left and
  // right of it, y above and below it.
  Vec2 slack{0, 0};
  // Elements this far or further from the centre keep to that edge. Sideways only
  // the outer bands go, so a row that spans the middle (the pen's bar with its
  // icon and percentage) stays together.
  static constexpr float kEdgeX = kUiReferenceWidth * 0.29f;
  static constexpr float kEdgeY = kUiReferenceHeight / 4;
  // On a screen wider than the frame the controls at its sides grow into the margins
  // (UiLayout): by the margin's width over kSideReach, the most a side group reaches in from
  // the frame's edge, so a grown group stays in its margin; at most kMaxSideScale, which draws
  // the smallest corner button of a landscape phone as large as a fingertip.
  static constexpr float kSideReach = 300;
  static constexpr float kMaxSideScale = 2.25f;
  float sideScale() const;

  // scale = min(w / 1080, h / 1920), centred on the screen.
  static UiScreenMap For(int screenWidth, int screenHeight);
  // For the running engine's screen (Screen::width/height).
  static UiScreenMap Current();

  Vec2 ToScreen(Vec2 reference) const {
    return {centre.x + reference.x * scale, centre.y - reference.y * scale};
  }
  Vec2 ToReference(Vec2 screen) const {
    return {(screen.x - centre.x) / scale, (centre.y - screen.y) / scale};
  }
  // A reference rectangle as a screen rectangle: min is its top-left corner.
  UiRect ToScreen(const UiRect& reference) const;
  // How far an element moves whose top-level position on its canvas is
  // `position`: by the slack towards the edge it sits near, else not at all.
  Vec2 AnchorShift(Vec2 position) const;
  // Everything the screen shows, in reference pixels.
  UiRect visible() const {
    return {{-kUiReferenceWidth / 2 - slack.x, -kUiReferenceHeight / 2 - slack.y},
            {kUiReferenceWidth / 2 + slack.x, kUiReferenceHeight / 2 + slack.y}};
  }
  // The reference frame's own area on the screen (what lies outside is bars).
  UiRect frame() const {
    return ToScreen(UiRect{{-kUiReferenceWidth / 2, -kUiReferenceHeight / 2},
                           {kUiReferenceWidth / 2, kUiReferenceHeight / 2}});
  }
};

}  // namespace pourly
