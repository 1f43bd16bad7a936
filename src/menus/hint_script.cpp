/*
 * Fetches the line anew each frame and matches its point count to the children before setting
 * points, so added or removed children are followed.
 */
#include "menus/hint_script.h"

#include "platform/render/line_renderer.h"

namespace pourly {

void HintScript::Update() {
  line = gameObject().GetComponent<LineRenderer>();
  if (!line) return;
  Transform& t = transform();
  line->SetPositionCount(t.childCount());
  for (int i = 0; i < t.childCount(); ++i) line->SetPosition(i, t.GetChild(i)->position());
}

}  // namespace pourly
