#include "game/base/gameplay_hooks.h"

#include <utility>

#include "engine/core/engine.h"

namespace rf {
namespace {

/// The engine keeps one service per type: the hooks sit in this holder so lower libraries
/// find them by the interface, whatever the implementing type.
struct GameplayHooksSlot {
  std::unique_ptr<GameplayHooks> hooks;
};

}  // namespace

GameplayHooks* gameplayHooks(Engine& engine) {
  auto* slot = engine.get<GameplayHooksSlot>();
  return slot ? slot->hooks.get() : nullptr;
}

void setGameplayHooks(Engine& engine, std::unique_ptr<GameplayHooks> hooks) {
  auto* slot = engine.get<GameplayHooksSlot>();
  if (!slot) slot = &engine.emplace<GameplayHooksSlot>();
  slot->hooks = std::move(hooks);
}

}  // namespace rf
