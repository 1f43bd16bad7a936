/*
 * Answers a page's request for the controls that can be pressed now. It takes the draw order,
 * keeps the interactable controls whose centre a hit test leads back to, and hands their paths and
 * output rectangles to the page as JSON.
 */
#include "platform/web/internal/web_controls.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/window_host.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/internal/ui_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"

namespace pourly {
namespace {

bool Interactable(const UiElement& e) {
  if (auto* b = dynamic_cast<const Button*>(&e)) return b->interactable;
  if (auto* s = dynamic_cast<const Slider*>(&e)) return s->interactable;
  if (auto* f = dynamic_cast<const InputField*>(&e)) return f->interactable;
  return false;
}

}  // namespace

void ReportControls(const WindowHostRun& run) {
  // The page's flag comes first, so frames without a request skip the layout and the hit tests.
  if (!EM_ASM_INT({ return Module.pourly.controlsWanted ? 1 : 0; }) || !Engine::exists()) return;
  const auto order = UiSystem::DrawOrder();
  const UiLayout layout(UiScreenMap::Current(), order);
  nlohmann::json controls = nlohmann::json::array();
  for (const UiElement* e : order) {
    if (!Interactable(*e)) continue;
    const UiRect r = layout.Place(*e).rect;
    const UiElement* hit = UiSystem::HitTest(r.centre());
    bool reached = false;
    // A press often lands on a child, such as a label, so the control counts as reached when it is
    // the hit object or above it.
    for (const Transform* t = hit ? &hit->transform() : nullptr; t && !reached; t = t->parent())
      reached = &t->gameObject() == &e->gameObject();
    if (!reached) continue;
    const Vec2 min = run.ScreenToOutput(r.min), max = run.ScreenToOutput(r.max);
    controls.push_back({{"name", e->gameObject().path()},
                        {"x", min.x},
                        {"y", min.y},
                        {"w", max.x - min.x},
                        {"h", max.y - min.y}});
  }
  // Invalid UTF-8 in a name is replaced; the default handler would throw.
  const std::string text = controls.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  EM_ASM(
      {
        Module.pourly.controls = JSON.parse(UTF8ToString($0));
        Module.pourly.controlsWanted = false;
      },
      text.c_str());
}

}  // namespace pourly
