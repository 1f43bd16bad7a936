#include "platform/core/sprite.h"

#include "platform/core/describe.h"

namespace pourly {

void FieldCodec<Sprite, void>::read(Sprite& v, const json& j, FieldContext&) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_string()) throw FieldError("expected a sprite name like \"glass_neutral\"");
  std::string name = j.get<std::string>();
  // Names pick a file under assets/sprites, so they stay inside it.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos)
    throw FieldError("a sprite name is a file name without folders: \"" + name + "\"");
  v.name = std::move(name);
}

}  // namespace pourly
