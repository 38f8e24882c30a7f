/*
 * Supplies the local answers for scores and the item list, which count and log each request, and
 * looks up the engine's one IngameServices, creating it on first use.
 */
#include "game/ingame_ui/ingame_services.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace rf {

void LocalOnlineScores::ReportScorePlayerHighest() {
  ++highestReports;
  log::info("game services: not signed in; highest score kept locally");
}

void LocalOnlineScores::ReportScorePlayerMapHighest(int levelID, int score) {
  ++mapReports;
  lastMapLevel = levelID;
  lastMapScore = score;
  log::info("game services: not signed in; best score {} of level {} kept locally", score, levelID);
}

bool LocalInGameShop::open(SHOP_TYPE type, PropPlacer*) {
  ++requests;
  log::info("in-game item list ({}) is not available yet", shopTypeName(type));
  // On false the HUD controller shows its "notavailable" toast instead.
  return false;
}

IngameServices& IngameServices::of(Engine& engine) {
  if (IngameServices* s = engine.get<IngameServices>()) return *s;
  return engine.emplace<IngameServices>();
}

}  // namespace rf
