/*
 * Settles a finished dismount in a fixed order: bests, score mission, coins, then the coin
 * mission. The coin rule needs to know whether the score was a best, and the coin mission needs
 * the coins.
 */
#include "game/gameplay/dismount_results.h"

#include <algorithm>
#include <limits>

#include "game/base/game_types.h"
#include "game/base/mission_types.h"
#include "game/player/player_persistent_data.h"

namespace rf {

DismountSettlement settleDismount(PlayerPersistentData* record, const FinishedDismount& dismount, Random& random,
                                  const CoinRule& rule) {
  DismountSettlement out;
  const int64_t total = dismount.totalScore;
  if (dismount.customMapBest) {
    out.isBest = *dismount.customMapBest;
  } else if (record) {
    out.isBest = record->setBestScore(dismount.levelID, total);
    // Strictly less, so equalling the highest score is not a new one.
    if (record->FA_HighestScore() < total) {
      record->setFA_HighestScore(total);
      out.newHighest = true;
    }
  }
  if (record) {
    // Missions count in 32 bits: a total of 5,000,000,000 is reported as 2,147,483,647 instead of
    // wrapping.
    const auto score32 = static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    record->ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::ReachScore, score32, kFrameReachScore);
  }
  out.coins = Score::coinsForScore(total, out.isBest, random, rule);
  // Only this doll's dismounts feed the coin mission.
  if (record && dismount.dollId == kRageStick)
    record->ZOR_SetAMissionProgressCount(AvatarMissionType::Coin, out.coins, kAvatarRageStickCoin);
  return out;
}

}  // namespace rf
