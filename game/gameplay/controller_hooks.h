#pragma once
// The gameplay library's side of GameplayHooks: every call goes to the live game
// controller, time manager, particles manager and catalogue, and does nothing without them.

namespace rf {

class Engine;

/// Registers the hooks on `engine`; the objects they reach may come and go afterwards.
void registerControllerHooks(Engine& engine);

}  // namespace rf
