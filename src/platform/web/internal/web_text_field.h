#pragma once
// The game's text field as a page sees it. After each frame the page learns which field a tap
// may type into (Module.pourly.textField: its rectangle in canvas pixels, its text, whether it
// is selected; null for none), so it can lay a real input over it that opens a phone's
// keyboard (web/loader.js). What the input takes comes back as the game's own typing, through
// the functions below, as SDL events of the next frame.
#include <string>

namespace pourly {

class WindowHostRun;

// Tells the page where the field is now (only when that changed since the last call).
class WebTextField {
 public:
  void AfterFrame(const WindowHostRun& run);

 private:
  std::string reported_;
};

}  // namespace pourly

// Called by the page: the input over the field took the focus (the field becomes the
// selection); a key (0 Backspace, 1 Enter); typed UTF-8 text.
extern "C" {
void pourly_text_field_focus();
void pourly_text_field_key(int key);
void pourly_text_field_type(const char* text);
}
