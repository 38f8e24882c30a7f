#pragma once
// What a finished dismount leaves in the player's record: the level's best score, the
// overall highest score, the score and coin missions, and the coins the coin rule gives.
// The results screen and the headless tool settle a dismount through here, so a run
// without a window keeps the same books as one with.

#include <cstdint>
#include <optional>

#include "game/base/score.h"

namespace rf {

class PlayerPersistentData;
class Random;

struct FinishedDismount {
  int levelID = 0;
  int dollId = 0;
  int64_t totalScore = 0;
  /// Set on a custom map, whose best lives in the map's own header: whether the caller
  /// stored a new best there. The level bests and the overall highest are left alone.
  std::optional<bool> customMapBest;
};

struct DismountSettlement {
  /// The dismount set a new best score, and it is stored.
  bool isBest = false;
  /// The dismount raised the overall highest score, and it is stored.
  bool newHighest = false;
  /// What the coin rule gives; not paid yet (the results screen pays after its count-up).
  int coins = 0;
};

/// Records the dismount's scores and missions and works out its coins. Without a record
/// nothing is stored and no score is a best; the coins are still worked out.
DismountSettlement settleDismount(PlayerPersistentData* record, const FinishedDismount& dismount, Random& random,
                                  const CoinRule& rule = {});

}  // namespace rf
