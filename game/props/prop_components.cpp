/*
 * Makes the traps and kits known to the game setup, together with what they need loaded.
 * registerProps() adds the component types and hands over two callbacks: one collects the clip
 * names found under an object, the other loads the spawned templates. A new behaviour has to be
 * added to the registry here, and to propClipNames() as well if it plays a clip.
 */
#include "game/props/prop_components.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template_library.h"
#include "game/base/game_setup.h"
#include "game/props/arrow.h"
#include "game/props/arrow_shower.h"
#include "game/props/bomb.h"
#include "game/props/boxing.h"
#include "game/props/exploding_blade.h"
#include "game/props/explosive.h"
#include "game/props/meteor.h"
#include "game/props/meteor_shower.h"
#include "game/props/missile.h"
#include "game/props/pin_wheel.h"
#include "game/props/piston.h"
#include "game/props/position_tween.h"
#include "game/props/prop.h"
#include "game/props/prop_support.h"
#include "game/props/saw.h"
#include "game/props/steam.h"
#include "game/props/turret.h"

namespace rf {

void registerProps(GameSetup& setup) {
  ComponentRegistry& registry = setup.components();
  registry.add<Prop>("Prop");
  registry.add<ArrowTurret>("ArrowTurret");
  registry.add<Arrow>("Arrow");
  registry.add<BladeTurret>("BladeTurret");
  registry.add<ExplodingBlade>("ExplodingBlade");
  registry.add<Boxing>("Boxing");
  registry.add<Steam>("Steam");
  registry.add<Saw>("Saw");
  registry.add<Explosive>("Explosive");
  registry.add<Meteor>("Meteor");
  registry.add<MeteorShower>("MeteorShower");
  registry.add<Piston>("Piston");
  registry.add<ArrowShower>("ArrowShower");
  registry.add<PositionTween>("PositionTween");
  registry.add<Kit>("Kit");
  registry.add<Bomb>("Bomb");
  registry.add<Missile>("Missile");
  registry.add<PinWheel>("PinWheel");
  setup.addClipNames([](const GameObject& root, std::vector<std::string>& names) {
    for (const std::string& clip : propClipNames(root)) names.push_back(clip);
  });
  // The result can be dropped here because loadSpawnedTemplates() logs its own failures.
  setup.addTemplateLoader([](Engine& engine, const std::filesystem::path&) { loadSpawnedTemplates(engine); });
}

}  // namespace rf

namespace rf {

bool loadSpawnedTemplates(Engine& engine) {
  namespace fs = std::filesystem;
  const fs::path dir = props::spawnedTemplateDir();
  std::error_code ec;
  std::vector<fs::path> files;
  // The error_code overloads report a failure through `ec` instead of throwing. An error also ends
  // the loop, so it is checked once afterwards.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec) {
    log::error("props: cannot read folder {}: {}", dir.string(), ec.message());
    return false;
  }
  // Directory order is unspecified; sorting gives the same load order, and the same order of log
  // lines, for the same set of files.
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (auto& f : files) {
    // The file name without its extension serves as the template name: Arrow.json is skipped when
    // a template called Arrow is loaded.
    if (engine.templates().find(f.stem().string())) continue;
    TemplateResult r = engine.templates().loadFile(f);
    if (!r) {
      log::error("props: {}", r.error);
      // One bad file makes the answer false but does not keep the remaining files from loading.
      ok = false;
    }
  }
  return ok;
}

std::vector<std::string> propClipNames(const GameObject& root) {
  std::vector<std::string> out;
  auto add = [&out](const std::string& clip) {
    // Unset clips are dropped, and a clip shared by several behaviours is kept once, at the place
    // where it was first met. The linear search suits a short list.
    if (!clip.empty() && std::find(out.begin(), out.end(), clip) == out.end()) out.push_back(clip);
  };
  for (auto* e : root.getComponentsInChildren<Explosive>(true)) add(e->explosionClip);
  for (auto* b : root.getComponentsInChildren<ExplodingBlade>(true)) add(b->flyClip);
  for (auto* a : root.getComponentsInChildren<Arrow>(true)) {
    add(a->shootClip);
    add(a->hitClip);
  }
  for (auto* s : root.getComponentsInChildren<Saw>(true)) add(s->sawHitClip);
  for (auto* s : root.getComponentsInChildren<Steam>(true)) add(s->steamClip);
  for (auto* b : root.getComponentsInChildren<Bomb>(true)) add(b->explosionClip);
  for (auto* m : root.getComponentsInChildren<Missile>(true)) {
    add(m->missileSizzleClip);
    add(m->missileExplosionClip);
  }
  for (auto* p : root.getComponentsInChildren<PinWheel>(true)) add(p->pinWheelClip);
  return out;
}

}  // namespace rf
