/*
 * On contact, hands its position to the gameplay hooks, if any, then blows up; once exploded,
 * ignores contacts.
 */
#include "game/props/meteor.h"

#include "engine/core/game_object.h"
#include "game/base/gameplay_hooks.h"
#include "game/props/prop_support.h"

namespace rf {

void Meteor::onCollisionEnter(const Collision&) {
  if (exploded()) return;
  if (auto* h = props::hooks(engine())) h->showMeteor(transform().position());
  BlowUp();
}

}  // namespace rf
