#pragma once
// The icon list of the game's catalogue, for the sprite factory to render at start-up: one
// per item of every pool ("doll0", "kit2") and one thumbnail per built-in level ("level3").

#include <vector>

#include "engine/render/sdl/sprite_factory.h"

namespace rf {

class GameFlowData;

std::vector<SpriteFactory::Icon> catalogueIcons(const GameFlowData& catalogue);

}  // namespace rf
