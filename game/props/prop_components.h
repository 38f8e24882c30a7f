#pragma once
// Registers the trap and kit behaviours under their content names.

#include <string>
#include <vector>

namespace rf {

class Engine;
class GameObject;
class GameSetup;

/// Prop, ArrowTurret, Arrow, BladeTurret, ExplodingBlade, Boxing, Steam, Saw, Explosive,
/// Meteor, MeteorShower, Piston, ArrowShower, PositionTween, Kit, Bomb, Missile, PinWheel;
/// the clips they play and the templates they spawn.
void registerProps(GameSetup& setup);

}  // namespace rf

namespace rf {

/// Loads every template of content/props/spawned/ (arrows, blades, meteors, shields) that
/// is not loaded yet, so spawning never reads a file mid-dismount. Answers false when one
/// failed to load (logged).
bool loadSpawnedTemplates(Engine& engine);

/// The sound clips the trap and kit behaviours under `root` play, without repeats.
std::vector<std::string> propClipNames(const GameObject& root);

}  // namespace rf
