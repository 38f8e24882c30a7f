#include "game/props/steam.h"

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
      "IsVisibleByCam", &Steam::visibility);
}

void Steam::onEnable() {
  if (AudioSource* s = steamSound.get()) s->clip = steamClip;
}

void Steam::update() { props::loopWhileVisible(steamSound.get(), visibility.get()); }

void Steam::onTriggerStay(Collider& other) {
  RigidBody* rb = props::ownBody(other.gameObject());
  if (!rb) return;
  rb->addForce(transform().up() * (windForce * engine().time().timeScale()), ForceMode::Acceleration);
}

}  // namespace rf
