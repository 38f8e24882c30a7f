/*
 * Makes AudioSource known to the component registry by name.
 */
#include "engine/audio/audio_components.h"

#include "engine/audio/audio_source.h"

namespace rf {

void registerAudioComponents(ComponentRegistry& registry) { registry.add<AudioSource>("AudioSource"); }

}  // namespace rf
