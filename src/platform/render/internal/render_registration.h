#pragma once

namespace pourly {

// Registers Camera, SpriteRenderer, LineRenderer and ParticleSystem under their
// scene-file names.
void RegisterRenderTypes();

}  // namespace pourly
