#pragma once
// A one-line text box. While it is the event system's selection it takes the
// text typed this frame and Backspace (InputState::text / backspace), up to
// characterLimit characters (0: no limit; counted in UTF-8 characters). Enter
// runs its onSubmit calls, the same kind of list a Button's onClick is.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_element.h"

namespace pourly {

class InputField : public UiElement {
 public:
  static void Describe(Describer<InputField>& d);

  std::string text;
  std::string placeholder;
  int characterLimit = 0;
  bool interactable = true;
  int fontSize = 40;
  Color textColor{0.196f, 0.196f, 0.196f, 1};
  Color placeholderColor{0.196f, 0.196f, 0.196f, 0.5f};
  Color backgroundColor = Color::White();
  std::vector<ButtonCall> onSubmit;

  // It is the current selection (typing goes to it).
  bool isFocused() const;
  // Appends typed text (control characters dropped, the limit kept) and
  // removes one character per backspace.
  void Type(std::string_view typed, bool backspace);
  // Runs onSubmit (the UI system does this when Enter is pressed in the field).
  void Submit();

  bool raycastTarget() const override { return true; }
};

}  // namespace pourly
