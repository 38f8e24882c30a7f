#include "game/props/prop_components.h"

#include "engine/core/fields.h"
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
#include "game/props/saw.h"
#include "game/props/steam.h"
#include "game/props/turret.h"

namespace rf {

void registerPropComponents(ComponentRegistry& registry) {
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
}

}  // namespace rf
