#pragma once
// A text label, drawn in its rectangle in one line per "\n", vertically centred.
#include <string>
#include <utility>

#include "platform/core/math.h"
#include "platform/ui/ui_element.h"

namespace pourly {

enum class TextAlignment { Left, Center, Right };

template <class E>
struct EnumNames;

// "alignment": "left", "center" or "right".
template <>
struct EnumNames<TextAlignment> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, TextAlignment> names[] = {
      {"left", TextAlignment::Left},
      {"center", TextAlignment::Center},
      {"right", TextAlignment::Right}};
};

class Text : public UiElement {
 public:
  static void Describe(Describer<Text>& d);

  std::string text;
  int fontSize = 40;  // reference pixels
  Color color{0.196f, 0.196f, 0.196f, 1};
  TextAlignment alignment = TextAlignment::Center;
  bool blocksPointer = false;  // scene field "raycastTarget"

  bool raycastTarget() const override { return blocksPointer; }
};

}  // namespace pourly
