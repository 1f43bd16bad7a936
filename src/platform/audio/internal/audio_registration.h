#pragma once

namespace pourly {

// Registers AudioSource.
void RegisterAudioTypes();

}  // namespace pourly
