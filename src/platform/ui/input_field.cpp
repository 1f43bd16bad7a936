#include "platform/ui/input_field.h"

#include "platform/core/describe.h"
#include "platform/ui/event_system.h"

namespace pourly {
namespace {

// Bytes of the UTF-8 character starting at s[i]; 0 when it is not a valid one.
size_t CharLength(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

size_t CountChars(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

void InputField::Describe(Describer<InputField>& d) {
  DescribeElement(d);
  d.field("text", &InputField::text)
      .field("placeholder", &InputField::placeholder)
      .field("characterLimit", &InputField::characterLimit)
      .field("interactable", &InputField::interactable)
      .field("fontSize", &InputField::fontSize)
      .field("textColor", &InputField::textColor)
      .field("placeholderColor", &InputField::placeholderColor)
      .field("backgroundColor", &InputField::backgroundColor)
      .field("onSubmit", &InputField::onSubmit);
}

bool InputField::isFocused() const {
  return EventSystem::currentSelectedGameObject() == &gameObject();
}

void InputField::Type(std::string_view typed, bool backspace) {
  if (backspace && !text.empty()) {
    size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
  }
  size_t chars = CountChars(text);
  for (size_t i = 0; i < typed.size();) {
    size_t n = CharLength(typed, i);
    if (n == 0) {  // a broken byte sequence: skip the byte, keep the rest
      ++i;
      continue;
    }
    auto first = static_cast<unsigned char>(typed[i]);
    bool control = n == 1 && (first < 0x20 || first == 0x7F);  // one line: no newlines or tabs
    if (!control) {
      if (characterLimit > 0 && chars >= static_cast<size_t>(characterLimit)) break;
      text.append(typed.substr(i, n));
      ++chars;
    }
    i += n;
  }
}

}  // namespace pourly

namespace pourly {

void InputField::Submit() {
  // A call may hide the field or load another scene; the list itself stays as it was.
  std::vector<ButtonCall> calls = onSubmit;
  RunButtonCalls("InputField " + gameObject().path() + ": ", calls);
}

}  // namespace pourly
