#include "game/props/steam.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/base/is_visible_by_cam.h"
#include "game/props/prop_support.h"

namespace rf {

void Steam::describe(Fields<Steam>& f) {
  f.base<Prop>();
  f("windForce", &Steam::windForce)("steamSound", &Steam::steamSound)("steamClip", &Steam::steamClip)(
      "IsVisibleByCam", &Steam::visibility)("liftSeconds", &Steam::liftSeconds);
}

void Steam::onEnable() {
  if (AudioSource* s = steamSound.get()) s->clip = steamClip;
}

void Steam::update() { props::loopWhileVisible(steamSound.get(), visibility.get()); }

void Steam::onTriggerStay(Collider& other) {
  RigidBody* rb = props::ownBody(other.gameObject());
  if (!rb) return;
  // Each body rides the jet for a while only; a jet that out-lifts gravity would otherwise
  // hold it at the top of the plume for good.
  auto it = std::find_if(lifted_.begin(), lifted_.end(), [rb](const auto& e) { return e.first.get() == rb; });
  if (it == lifted_.end()) {
    lifted_.emplace_back(Ref<RigidBody>(rb), 0.0f);
    it = lifted_.end() - 1;
  }
  if (it->second >= liftSeconds) return;
  it->second += static_cast<float>(engine().time().fixedDeltaTime());
  rb->addForce(transform().up() * (windForce * engine().time().timeScale()), ForceMode::Acceleration);
}

}  // namespace rf
