/*
 * Registers the four doll behaviours by name and hands the setup a callback that collects the
 * voice clip names set on the dolls under a given root.
 */
#include "game/doll/doll_components.h"

#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "game/base/game_setup.h"
#include "game/doll/doll.h"
#include "game/doll/doll_anima.h"
#include "game/doll/doll_part.h"
#include "game/doll/ground_detector.h"

namespace rf {

void registerDoll(GameSetup& setup) {
  ComponentRegistry& registry = setup.components();
  registry.add<Doll>("Doll");
  registry.add<DollAnima>("DollAnima");
  registry.add<DollPart>("DollPart");
  registry.add<GroundDetector>("GroundDetector");
  // The lambda captures nothing, so it may outlive this call. Two dolls that share a clip add its
  // name twice.
  setup.addClipNames([](const GameObject& root, std::vector<std::string>& names) {
    for (Doll* doll : root.getComponentsInChildren<Doll>(true))
      for (const std::string* clip : {&doll->ouchClip, &doll->screamClip, &doll->skillClip, &doll->idleClip})
        if (!clip->empty()) names.push_back(*clip);
  });
}

}  // namespace rf
