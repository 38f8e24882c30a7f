#pragma once
// The custom maps' part of start-up.

namespace rf {

class GameSetup;

/// RotationLoop, and the custom maps' play templates and level from content/editor/.
void registerEditorData(GameSetup& setup);

}  // namespace rf
