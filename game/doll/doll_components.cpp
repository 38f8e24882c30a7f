#include "game/doll/doll_components.h"

#include "engine/core/fields.h"
#include "game/doll/doll.h"
#include "game/doll/doll_anima.h"
#include "game/doll/doll_part.h"
#include "game/doll/ground_detector.h"

namespace rf {

void registerDollComponents(ComponentRegistry& registry) {
  registry.add<Doll>("Doll");
  registry.add<DollAnima>("DollAnima");
  registry.add<DollPart>("DollPart");
  registry.add<GroundDetector>("GroundDetector");
}

}  // namespace rf
