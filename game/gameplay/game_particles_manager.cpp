/*
 * Turns a template name and a point into an effect object that removes itself. The show methods
 * hand a name and a lifetime to spawnNamed, which finds the template and starts spawnSequence to
 * create the effect, wait and destroy it; a tear runs its own sequence, which starts one
 * spawnSequence per step. Live effects are listed in instantiated_, which these sequences share
 * with ResetParticles. Load failures and missing names are kept with the engine, so they outlast
 * the manager.
 */
#include "game/gameplay/game_particles_manager.h"

#include <algorithm>
#include <set>
#include <string>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"

namespace rf {

namespace {

/// Kept per engine, so a broken effect file is reported once a run rather than once per
/// gameplay scene and again on every spawn of its effect.
struct EffectProblems {
  std::set<std::string> failedFiles;
  std::set<std::string> missingReported;
  bool triedLoading = false;
};

EffectProblems& effectProblems(Engine& engine) {
  if (auto* p = engine.get<EffectProblems>()) return *p;
  return engine.emplace<EffectProblems>();
}

}  // namespace

GameParticlesManager* GameParticlesManager::instance() { return Engine::currentInstance<GameParticlesManager>(); }

GameParticlesManager* GameParticlesManager::instance(Engine& engine) {
  return engine.instances().get<GameParticlesManager>();
}

bool GameParticlesManager::loadEffectTemplates(Engine& engine, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  fs::path dir = folder.empty() ? fs::path(RAGFALL_SOURCE_DIR) / "content" / "effects" : folder;
  std::error_code ec;
  std::vector<fs::path> files;
  // The error_code overloads set ec instead of throwing. It is tested again after the loop, so a
  // folder that fails halfway through loads nothing, just like one that cannot be opened.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    log::error("effects: cannot read folder {}: {}", dir.string(), ec.message());
    return false;
  }
  std::sort(files.begin(), files.end());  // a stable load order, whatever the file system says
  bool ok = true;
  EffectProblems& problems = effectProblems(engine);
  for (auto& f : files) {
    // The file stem is taken as the template name: DustParticle.json is skipped once a template
    // "DustParticle" exists.
    if (engine.templates().find(f.stem().string())) continue;
    // A known bad file still makes the answer false, but is neither read nor logged again.
    if (problems.failedFiles.contains(f.string())) {
      ok = false;
      continue;
    }
    // The library has logged why.
    if (!engine.templates().loadFile(f)) {
      problems.failedFiles.insert(f.string());
      ok = false;
    }
  }
  return ok;
}

void GameParticlesManager::describe(Fields<GameParticlesManager>& f) {
  f("dustParticleTemplate", &GameParticlesManager::dustParticleTemplate)(
      "gearParticleTemplate", &GameParticlesManager::gearParticleTemplate)("meteorParticle",
                                                                           &GameParticlesManager::meteorParticle)(
      "explodeParticle", &GameParticlesManager::explodeParticle)("explodeRocket", &GameParticlesManager::explodeRocket)(
      "heroBloodParticleTemplates", &GameParticlesManager::heroBloodParticleTemplates);
}

void GameParticlesManager::awake() {
  if (!engine().instances().claim(*this)) {
    scene().destroy(gameObject());
    return;
  }
  instantiated_.clear();
}

void GameParticlesManager::onDestroy() { engine().instances().release(*this); }

void GameParticlesManager::ShowHeroBloodParticle(Vec3 position, int id) {
  // With the default list of one name, id 0 spawns BloodParticle, while id 1 is logged and shows
  // nothing.
  if (id < 0 || id >= static_cast<int>(heroBloodParticleTemplates.size())) {
    log::error("GameParticlesManager: no blood effect for doll id {}", id);
    return;
  }
  spawnNamed(heroBloodParticleTemplates[static_cast<size_t>(id)], position, 0, kBloodLifetime);
}

void GameParticlesManager::showDustParticle(Vec3 position) {
  spawnNamed(dustParticleTemplate, position, 0, kDustLifetime);
}
void GameParticlesManager::showGearParticle(Vec3 position) {
  spawnNamed(gearParticleTemplate, position, 0, kGearLifetime);
}
void GameParticlesManager::showMeteorParticle(Vec3 position) {
  spawnNamed(meteorParticle, position, 0, kMeteorLifetime);
}
void GameParticlesManager::showExplodeParticle(Vec3 position) {
  spawnNamed(explodeParticle, position, 0, kExplodeLifetime);
}
void GameParticlesManager::ShowExplodeRocketParticle(Vec3 position) {
  spawnNamed(explodeRocket, position, 0, kExplodeRocketLifetime);
}

void GameParticlesManager::spawnNamed(const std::string& templateName, Vec3 position, float rotation, float lifetime) {
  GameObject* tpl = engine().templates().find(templateName);
  EffectProblems& problems = effectProblems(engine());
  if (!tpl && !problems.triedLoading) {
    // Scenes built in code may not have loaded the game's effects yet; look once.
    problems.triedLoading = true;
    // The answer is ignored because the lookup below decides: another effect's broken file does
    // not matter here. triedLoading is already set, so a failure does not cause a folder scan on
    // each spawn.
    loadEffectTemplates(engine());
    tpl = engine().templates().find(templateName);
  }
  if (!tpl) {
    // The second member is true only for a newly inserted name, so a missing effect is logged once
    // per engine however often it is asked for.
    if (problems.missingReported.insert(templateName).second)
      log::error("GameParticlesManager: no effect template '{}'; that effect is not shown", templateName);
    return;
  }
  startSequence(spawnSequence(Ref<GameObject>(tpl), position, rotation, lifetime));
}

// The parameters are taken by value because the coroutine outlives the call: a reference could
// dangle after the wait.
Sequence GameParticlesManager::spawnSequence(Ref<GameObject> tpl, Vec3 position, float rotation, float lifetime) {
  if (!tpl) co_return;
  Ref<GameObject> fx(scene().instantiate(*tpl, position, rotation));
  instantiated_.push_back(fx);
  co_await waitSeconds(lifetime);
  // The entry goes first, so the list keeps no handle to an effect destroyed here. The check below
  // covers one that disappeared during the wait.
  std::erase(instantiated_, fx);
  if (fx) scene().destroy(*fx);
}

void GameParticlesManager::showTearParticle(const GameObject& particle, const GameObject& part) {
  startSequence(
      tearSequence(Ref<GameObject>(const_cast<GameObject&>(particle)), Ref<GameObject>(const_cast<GameObject&>(part))));
}

// elapsed adds up nominal steps, not measured time: 3 / 0.04 gives about 75 sprays, and late
// frames stretch the tear instead of dropping sprays. The spray point is read anew at each step,
// so the spray follows a moving part.
Sequence GameParticlesManager::tearSequence(Ref<GameObject> particle, Ref<GameObject> part) {
  float elapsed = 0;
  do {
    elapsed += kTearStep;
    if (!particle || !part) co_return;  // the doll was replaced mid-spray
    Transform* sprayPoint = part->transform().child(2);
    if (!sprayPoint) {
      log::error("GameParticlesManager: part '{}' has no spray point (child 2)", part->name());
      co_return;
    }
    // A separate sequence, so the one-second life of a spray does not hold up the next one; about
    // 25 overlap.
    startSequence(spawnSequence(particle, sprayPoint->position(), part->transform().rotation(), kTearSprayLifetime));
    co_await waitSeconds(kTearStep);
  } while (elapsed < kTearDuration);
  co_await nextFrame();
}

void GameParticlesManager::ResetParticles() {
  // The sequences must end first, or a tear could go on spawning after the list is cleared. This
  // also ends the pending removals, so the loop has to destroy the effects itself.
  stopAllSequences();
  for (auto& fx : instantiated_)
    if (fx) scene().destroy(*fx);
  instantiated_.clear();
}

}  // namespace rf
