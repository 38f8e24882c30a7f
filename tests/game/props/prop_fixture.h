#pragma once
// A headless world for traps and kits: real Bullet with the game's layers, every game
// component registered, the stick doll, the traps' spawned templates and the effects
// loaded, and a particle manager whose spawned effects count the blasts.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render_components.h"
#include "game/base/game_setup.h"
#include "game/base/ground.h"
#include "game/base/layers.h"
#include "game/doll/doll.h"
#include "game/doll/doll_components.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/gameplay_components.h"
#include "game/gameplay/ingame_camera.h"
#include "game/heroes/hero_components.h"
#include "game/props/prop_components.h"
#include "tests/support/log_capture.h"

namespace rf::testing {

inline std::string contentFile(const std::string& rel) { return std::string(RAGFALL_SOURCE_DIR) + "/content/" + rel; }

struct PropWorld {
  LogCapture log;
  Engine engine{EngineConfig{11}};
  PhysicsWorld& physics = engine.emplace<PhysicsWorld>(engine);
  HeadlessLoop loop{engine};
  GameObject* dollTemplate = nullptr;
  GameParticlesManager* particles = nullptr;

  PropWorld() {
    layers::setupGameLayers(physics);
    registerRenderComponents(engine.components());
    registerAudioComponents(engine.components());
    GameSetup setup(engine);
    registerGameBase(setup);
    registerDoll(setup);
    registerProps(setup);
    registerHeroes(setup);
    registerGameplay(setup);
    EXPECT_TRUE(GameParticlesManager::loadEffectTemplates(engine));
    EXPECT_TRUE(loadSpawnedTemplates(engine));
    TemplateResult doll = engine.templates().loadFile(contentFile("dolls/doll0.json"));
    EXPECT_TRUE(doll) << doll.error;
    dollTemplate = doll.root;
    for (const char* clip : {"doll_hit", "doll_crack", "doll_ouch", "doll_scream"})
      AudioClipLibrary::of(engine).add(clip, 0.4f);
    particles = &scene().createObject("Particles").addComponent<GameParticlesManager>();
  }

  Scene& scene() { return engine.scene(); }

  /// A template from content/ loaded (once) and spawned at `at`.
  GameObject& spawnContent(const std::string& rel, Vec3 at, float rotation = 0) {
    TemplateResult t = engine.templates().loadFile(contentFile(rel));
    EXPECT_TRUE(t) << t.error;
    return scene().instantiate(*t.root, at, rotation);
  }
  GameObject& spawnNamed(const std::string& name, Vec3 at, float rotation = 0) {
    GameObject* t = engine.templates().find(name);
    EXPECT_NE(t, nullptr) << name;
    return scene().instantiate(*t, at, rotation);
  }

  /// A static wall (no rigid body) of the given size.
  GameObject& addWall(const std::string& name, Vec3 centre, Vec3 size, bool trigger = false) {
    GameObject& g = scene().createObject(name);
    g.setLayer(trigger ? layers::Trigger : layers::Ground);
    g.transform().setPosition(centre);
    auto& box = g.addComponent<BoxCollider>();
    box.setSize({size.x, size.y, 2});
    box.setIsTrigger(trigger);
    if (!trigger) g.addComponent<Ground>();
    return g;
  }

  /// A free body without gravity, moving at `velocity`.
  RigidBody& addBall(const std::string& name, Vec3 at, Vec3 velocity = {}, float mass = 1) {
    GameObject& g = scene().createObject(name);
    g.setLayer(layers::Prop);
    g.transform().setPosition(at);
    g.addComponent<SphereCollider>().setRadius(0.3f);
    auto& rb = g.addComponent<RigidBody>();
    rb.setMass(mass);
    rb.setUseGravity(false);
    loop.frame();
    rb.setVelocity(velocity);
    return rb;
  }

  /// The stick doll, launched with no push (a free ragdoll).
  Doll& launchedDoll(Vec3 at) {
    GameObject& obj = scene().instantiate(*dollTemplate, at, 0);
    obj.setName("Doll");
    loop.frame();
    Doll* d = obj.getComponent<Doll>();
    EXPECT_NE(d, nullptr);
    d->StartSimulate(0, nullptr);
    loop.frame();
    return *d;
  }

  /// Live spawned effects whose template name is `name`.
  int effects(std::string_view name) const {
    int n = 0;
    for (auto& e : particles->instantiatedPaticles())
      if (e && e->name() == name) ++n;
    return n;
  }

  /// No object of the scene stands at a NaN or infinite position.
  bool allPositionsFinite() {
    for (GameObject* root : engine.scene().roots())
      if (!finiteTree(*root)) return false;
    return true;
  }
  static bool finiteTree(const GameObject& o) {
    Vec3 p = o.transform().position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    for (auto* ch : o.transform().children())
      if (!finiteTree(ch->gameObject())) return false;
    return true;
  }
};

}  // namespace rf::testing
