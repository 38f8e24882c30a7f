#pragma once
// Spawns the dismount's particle effects (blood, dust, gears, explosions, tear sprays) at
// a point and destroys each after its own lifetime. The effects are templates named in
// the manager's fields; the game's own are in content/effects/.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace rf {

class Engine;

class GameParticlesManager : public Behaviour {
 public:
  // Lifetimes in seconds of game time.
  static constexpr float kBloodLifetime = 3;
  static constexpr float kDustLifetime = 2;
  static constexpr float kGearLifetime = 1;
  static constexpr float kMeteorLifetime = 1.5f;
  static constexpr float kExplodeLifetime = 5;
  static constexpr float kExplodeRocketLifetime = 2;
  static constexpr float kTearSprayLifetime = 1;
  /// A tear sprays every this many seconds for kTearDuration seconds.
  static constexpr float kTearStep = 0.04f;
  static constexpr float kTearDuration = 3;

  /// The live manager of the current engine's gameplay scene, or nullptr.
  static GameParticlesManager* instance();
  /// The live manager of `engine`'s gameplay scene, or nullptr.
  static GameParticlesManager* instance(Engine& engine);
  /// Loads every effect template in `folder` (content/effects/ by default) whose file name
  /// is not yet a loaded template. Answers false when one failed to load (logged).
  static bool loadEffectTemplates(Engine& engine, const std::filesystem::path& folder = {});

  // Template names.
  std::string dustParticleTemplate = "DustParticle";
  std::string gearParticleTemplate = "GearParticle";
  std::string meteorParticle = "MeteorParticle";
  std::string explodeParticle = "ExplodeParticle";
  std::string explodeRocket = "ExplodeRocketParticle";
  /// One blood template per doll id.
  std::vector<std::string> heroBloodParticleTemplates = {"BloodParticle"};

  static void describe(Fields<GameParticlesManager>& f);

  void awake() override;
  void onDestroy() override;

  void ShowHeroBloodParticle(Vec3 position, int id);
  void showDustParticle(Vec3 position);
  void showGearParticle(Vec3 position);
  void showMeteorParticle(Vec3 position);
  void showExplodeParticle(Vec3 position);
  void ShowExplodeRocketParticle(Vec3 position);
  /// About three seconds of sprays from the spray point (child 2) of `part`, turned like it.
  void showTearParticle(const GameObject& particle, const GameObject& part);
  /// Ends every spray and pending removal and destroys every live effect.
  void ResetParticles();

  /// The spawned effects still alive, oldest first.
  const std::vector<Ref<GameObject>>& instantiatedPaticles() const { return instantiated_; }

 private:
  void spawnNamed(const std::string& templateName, Vec3 position, float rotation, float lifetime);
  Sequence spawnSequence(Ref<GameObject> tpl, Vec3 position, float rotation, float lifetime);
  Sequence tearSequence(Ref<GameObject> particle, Ref<GameObject> part);

  std::vector<Ref<GameObject>> instantiated_;
};

}  // namespace rf
