#pragma once
// A level's unlock mission: a small task done over several dismounts on the level whose
// completion hands out one or two rewards (items or coins). The record is level content;
// its progress lives in the player's store under a key named after the first reward, so
// two levels that give the same first reward share one counter.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/base/game_types.h"

namespace rf {

template <class S>
class Fields;
class PlayerPersistentData;

enum class MissionType : int {
  None = 0,
  Score = 1,
  ScoreWithVehicle = 2,
  SetPropAndPlay = 3,
  UseKit = 4,
  DriveVehicle = 5,
  Play = 6,
  DoFlip = 7,
};

/// Looks a localisation key up in the selected language pack (empty when missing).
using TextLookup = std::function<std::string(std::string_view key)>;

struct UnlockMission {
  bool doneFromStart = false;  ///< recomputed by the level on reset; not used here
  MissionType missionType = MissionType::None;
  int amount = 0;       ///< score threshold of the two score missions
  int requireTime = 0;  ///< counted dismounts (or flips) that complete the mission
  SHOP_TYPE unlockTypeFirst = SHOP_TYPE::NONE;
  int unlockSIDFirst = 0;  ///< item id, or the coin amount for COIN
  SHOP_TYPE unlockTypeSecond = SHOP_TYPE::NONE;
  int unlockSIDSecond = 0;

  static void describe(Fields<UnlockMission>& f);

  /// "UnlockMission:" + first reward category + ":" + first reward id.
  std::string prefKey() const;
  /// The reward item keys ("LEVEL5", "COIN500"); the second is "None" without one.
  std::string itemString() const;
  std::string itemStringSecond() const;

  // The operations below reach the store through the registered player record; without
  // one they log and do nothing (answer 0 / false). The overloads taking the record are
  // the same operations on an explicit record.

  int progress() const;
  int progress(const PlayerPersistentData& record) const;
  /// The stored progress has reached requireTime.
  bool doneMission() const;
  bool doneMission(const PlayerPersistentData& record) const;
  /// The results screen has announced the completion.
  bool ZOR_MissionDone() const;
  bool ZOR_MissionDone(const PlayerPersistentData& record) const;
  void setZOR_MissionDone(int value);
  void setZOR_MissionDone(PlayerPersistentData& record, int value);
  /// The completion is due to be announced: reached, not announced yet, a real mission.
  bool shouldAnnounce(const PlayerPersistentData& record) const;

  /// Reports one finished dismount on the level; counts it when it fulfils the mission.
  /// `playTime` is always 0 and ignored.
  void AddUnlock(int64_t scoreAmount, bool hasVehicle, int setPropCount, int useKitCount, int playTime, int flipCount);
  void AddUnlock(PlayerPersistentData& record, int64_t scoreAmount, bool hasVehicle, int setPropCount, int useKitCount,
                 int playTime, int flipCount);
  /// Adds `value` to the progress (1 when `value` is 0 or less) and, once requireTime is
  /// reached, pays both rewards, again on every later call. The progress and the payout
  /// are stored together or not at all; answers false when they could not be stored.
  bool Unlock(int value);
  bool Unlock(PlayerPersistentData& record, int value);

  /// The mission text with its progress, e.g. "<text> (2/3)"; "No Data" for no mission.
  std::string ToString(const TextLookup& text) const;
  std::string ToString(const PlayerPersistentData& record, const TextLookup& text) const;
};

}  // namespace rf
