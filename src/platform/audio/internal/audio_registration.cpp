/*
 * Registers the audio component with the type registry under the name "AudioSource".
 */
#include "platform/audio/internal/audio_registration.h"

#include "platform/audio/audio_source.h"
#include "platform/core/type_registry.h"

namespace pourly {

void RegisterAudioTypes() {
  TypeRegistry::Register<AudioSource>("AudioSource");
}

}  // namespace pourly
