#pragma once
// Registers the sound components under their content names.

namespace rf {

class ComponentRegistry;

/// AudioSource.
void registerAudioComponents(ComponentRegistry& registry);

}  // namespace rf
