/*
 * Gathers triangles until the texture changes, then draws them in one call. Flush must run before
 * texture_ is replaced, because it draws what is pending with the old texture.
 */
#include "platform/render/sdl_batch.h"

#include <SDL2/SDL_render.h>

namespace pourly {

Geometry& SdlBatch::For(SDL_Texture* texture) {
  if (texture != texture_) {
    Flush();
    texture_ = texture;
  }
  return pending_;
}

void SdlBatch::Flush() {
  if (!pending_.empty()) {
    SDL_RenderGeometry(renderer_, texture_,
                       reinterpret_cast<const SDL_Vertex*>(pending_.vertices.data()),
                       static_cast<int>(pending_.vertices.size()), pending_.indices.data(),
                       static_cast<int>(pending_.indices.size()));
    ++drawCalls_;
  }
  pending_.Clear();
}

}  // namespace pourly
