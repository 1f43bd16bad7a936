/*
 * Links the game's text field with an input on the page. Each frame it reports the field that can
 * be typed into, as JSON and only when the text of the report changed; the exported functions
 * bring focus, keys and text back, the last two through SDL's event queue.
 */
#include "platform/web/internal/web_text_field.h"

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/window_host.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"

namespace pourly {
namespace {

// The selected field, else the front shown one that a tap at its centre would reach.
InputField* TypableField() {
  if (!Engine::exists()) return nullptr;
  UiSystem& ui = UiSystem::Get();
  // The selected field wins over the search below, so the report stays with it while it is shown.
  if (GameObject* selected = ui.selected())
    if (auto* field = selected->GetComponent<InputField>(); field && field->isActiveAndEnabled())
      return field;
  const auto order = UiSystem::DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto* field = dynamic_cast<InputField*>(*it);
    if (!field || !field->interactable) continue;
    if (UiSystem::HitTest(field->screenRect().centre()) == field) return field;
  }
  return nullptr;
}

}  // namespace

void WebTextField::AfterFrame(const WindowHostRun& run) {
  std::string report = "null";
  if (InputField* field = TypableField()) {
    const UiRect r = field->screenRect();
    const Vec2 min = run.ScreenToOutput(r.min), max = run.ScreenToOutput(r.max);
    report =
        nlohmann::json{{"x", min.x},         {"y", min.y},          {"w", max.x - min.x},
                       {"h", max.y - min.y}, {"text", field->text}, {"focused", field->isFocused()}}
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // reported_ starts empty, so the first call always reports, even when there is no field and the
  // text is "null".
  if (report == reported_) return;
  reported_ = report;
  EM_ASM({ Module.pourly.textField = JSON.parse(UTF8ToString($0)); }, report.c_str());
}

}  // namespace pourly

using pourly::InputField;

// Looks the field up afresh, so the selection follows the present state and not the last report.
extern "C" EMSCRIPTEN_KEEPALIVE void pourly_text_field_focus() {
  if (InputField* field = pourly::TypableField())
    pourly::UiSystem::Get().SetSelected(&field->gameObject());
}

extern "C" EMSCRIPTEN_KEEPALIVE void pourly_text_field_key(int key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key == 0 ? SDLK_BACKSPACE : SDLK_RETURN;
  event.key.keysym.scancode = key == 0 ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_RETURN;
  // The key goes down and up in one call, so it is not left held.
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

// SDL's text event holds a few bytes: longer text goes in several, cut between characters.
extern "C" EMSCRIPTEN_KEEPALIVE void pourly_text_field_type(const char* text) {
  const size_t room = sizeof(SDL_TextInputEvent::text) - 1;
  const size_t size = std::strlen(text);
  for (size_t at = 0; at < size;) {
    // Steps back while the next piece would begin with a continuation byte (10xxxxxx). With room
    // for 31 bytes and a two-byte character at bytes 30 and 31, n drops to 30 and the character
    // moves whole into the next event.
    size_t n = std::min(room, size - at);
    while (n > 0 && at + n < size && (static_cast<unsigned char>(text[at + n]) & 0xc0) == 0x80) --n;
    // Zeroed for each piece, which leaves the terminating null after the copied bytes.
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::memcpy(event.text.text, text + at, n);
    SDL_PushEvent(&event);
    at += n;
  }
}
