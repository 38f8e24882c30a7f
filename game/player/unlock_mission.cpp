/*
 * Counts the dismounts that fulfil a level's mission and pays its rewards. A report enters through
 * AddUnlock, which decides by missionType whether the dismount counts and hands the step to
 * Unlock; Unlock writes the new counter and the payout in one batch. The queries and ToString read
 * the same counter back through prefKey, and the announced flag lies beside it under that key with
 * a prefix. The overloads without a record fetch the registered one and forward, so the rules sit
 * in the overloads that take a record.
 */
#include "game/player/unlock_mission.h"

#include <limits>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "game/player/player_persistent_data.h"

namespace rf {
namespace {

// `what` serves the log line alone. The result is null when no record is registered, so callers
// test it before use.
PlayerPersistentData* recordOrLog(const char* what) {
  PlayerPersistentData* r = PlayerPersistentData::instance();
  if (!r) log::error("unlock mission: no player record registered; {} skipped", what);
  return r;
}

// Stops at the int limits instead of wrapping, so a counter at 2147483647 stays there and still
// counts as reached. An overflow needs two operands of the same sign, so the sign of b tells which
// limit was passed.
int saturatingAdd(int a, int b) {
  int r;
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  return r;
}

/// Replaces "{0}", "{1}", ... by the arguments; any other brace text is left as it is, so
/// a translated text can never break the formatting.
std::string formatIndexed(std::string_view format, std::initializer_list<int> args) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    // A placeholder is one digit below the number of arguments: with two arguments "{1}" is
    // replaced, while "{2}" and "{10}" are copied as they stand. Testing i + 2 against the size
    // keeps the look-ahead inside the text.
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}' && format[i + 1] >= '0' &&
        format[i + 1] < '0' + static_cast<int>(args.size())) {
      out += std::to_string(*(args.begin() + (format[i + 1] - '0')));
      // Moves to the closing brace, which the loop's own ++i then passes.
      i += 2;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

void UnlockMission::describe(Fields<UnlockMission>& f) {
  f("doneFromStart", &UnlockMission::doneFromStart)("missionType", &UnlockMission::missionType)(
      "amount", &UnlockMission::amount)("requireTime", &UnlockMission::requireTime)(
      "unlockTypeFirst", &UnlockMission::unlockTypeFirst)("unlockSIDFirst", &UnlockMission::unlockSIDFirst)(
      "unlockTypeSecond", &UnlockMission::unlockTypeSecond)("unlockSIDSecond", &UnlockMission::unlockSIDSecond);
}

// The mission type and requireTime are not part of the key, so changing them keeps a player's
// count, while changing the first reward starts a new counter.
std::string UnlockMission::prefKey() const {
  return "UnlockMission:" + std::string(shopTypeName(unlockTypeFirst)) + ":" + std::to_string(unlockSIDFirst);
}

std::string UnlockMission::itemString() const { return itemKey(unlockTypeFirst, unlockSIDFirst); }

std::string UnlockMission::itemStringSecond() const { return itemKey(unlockTypeSecond, unlockSIDSecond); }

// A key that was never written reads as 0, so a new player needs no set-up.
int UnlockMission::progress(const PlayerPersistentData& record) const { return record.store().getInt(prefKey(), 0); }

// A default mission has requireTime 0 and is done at progress 0 already, so shouldAnnounce has to
// test missionType as well.
bool UnlockMission::doneMission(const PlayerPersistentData& record) const { return progress(record) >= requireTime; }

// The value 1 alone means announced; a missing key reads as 0 and counts as not announced.
bool UnlockMission::ZOR_MissionDone(const PlayerPersistentData& record) const {
  return record.store().getInt("ZOR_" + prefKey(), 0) == 1;
}

void UnlockMission::setZOR_MissionDone(PlayerPersistentData& record, int value) {
  record.store().setInt("ZOR_" + prefKey(), value);
}

// Stays true until setZOR_MissionDone stores 1, so whoever shows the announcement has to set the
// flag or it falls due again.
bool UnlockMission::shouldAnnounce(const PlayerPersistentData& record) const {
  return missionType != MissionType::None && !ZOR_MissionDone(record) && doneMission(record);
}

void UnlockMission::AddUnlock(PlayerPersistentData& record, int64_t scoreAmount, bool hasVehicle, int setPropCount,
                              int useKitCount, int /*playTime*/, int flipCount) {
  // The comparison is strict: with an amount of 1000, a score of 1000 does not count and 1001
  // does.
  const bool scored = scoreAmount > amount;
  switch (missionType) {
    case MissionType::None: return;
    case MissionType::Score:
      // Passing 0 makes Unlock add one. DoFlip passes its flip count instead, so a dismount with 3
      // flips adds 3.
      if (scored) Unlock(record, 0);
      return;
    case MissionType::ScoreWithVehicle:
      if (scored && hasVehicle) Unlock(record, 0);
      return;
    case MissionType::SetPropAndPlay:
      if (setPropCount == 1) Unlock(record, 0);
      return;
    case MissionType::UseKit:
      if (useKitCount == 1) Unlock(record, 0);
      return;
    case MissionType::DriveVehicle:
      if (hasVehicle) Unlock(record, 0);
      return;
    case MissionType::Play: Unlock(record, 0); return;
    case MissionType::DoFlip: Unlock(record, flipCount); return;
  }
  // Each named type returns inside the switch, so this is reached only by a number outside the
  // enumeration.
  log::error("unlock mission: mission type {} is unknown; the dismount counts nothing", static_cast<int>(missionType));
}

bool UnlockMission::Unlock(PlayerPersistentData& record, int value) {
  // Opened before the first write, so that the counter, the coins and the items all fall under the
  // single commit at the end.
  PlayerPersistentData::Batch batch(record);
  KeyValueStore& store = record.store();
  const std::string key = prefKey();
  const int progress = saturatingAdd(store.getInt(key, 0), value > 0 ? value : 1);
  store.setInt(key, progress);
  // Tests the new total, so the dismount that completes the mission also pays: with requireTime 3
  // and 2 stored, adding 1 pays in this same batch.
  if (progress >= requireTime) {
    auto payOut = [&](SHOP_TYPE type, int id, const std::string& reward) {
      // An empty reward slot leaves here, before its placeholder key could be recorded as an owned
      // item.
      if (type == SHOP_TYPE::NONE) return;
      if (type == SHOP_TYPE::COIN) record.addCoin(id);
      // Coin rewards are recorded in the owned list as well; readers skip them.
      record.unlockItem(reward);
    };
    payOut(unlockTypeFirst, unlockSIDFirst, itemString());
    payOut(unlockTypeSecond, unlockSIDSecond, itemStringSecond());
  }
  if (batch.commit()) return true;
  log::error("unlock mission {}: progress and rewards could not be stored; nothing changed", key);
  return false;
}

std::string UnlockMission::ToString(const PlayerPersistentData& record, const TextLookup& text) const {
  const char* languageKey = nullptr;
  bool withAmount = false;
  switch (missionType) {
    case MissionType::Score:
      languageKey = "unlockmissionscore";
      withAmount = true;
      break;
    case MissionType::ScoreWithVehicle:
      languageKey = "unlockmissionscorewithvehicle";
      withAmount = true;
      break;
    case MissionType::SetPropAndPlay: languageKey = "unlockmissionsetpropandplay"; break;
    case MissionType::UseKit: languageKey = "unlockmissionuseskit"; break;
    case MissionType::DriveVehicle: languageKey = "unlockmissiondrivevehicle"; break;
    case MissionType::Play: languageKey = "unlockmissionplay"; break;
    case MissionType::DoFlip: languageKey = "unlockmissiondoflip"; break;
    case MissionType::None: break;
  }
  if (!languageKey) return "No Data";
  // Calling an empty std::function would throw, so a missing lookup gives an empty text and the
  // result is just the counter, such as " (2/3)".
  const std::string format = text ? text(languageKey) : std::string();
  // The meaning of {0} depends on the mission: in the score texts it is the amount and {1} is
  // requireTime, in the others {0} is requireTime. Translations have to follow this.
  std::string out = withAmount ? formatIndexed(format, {amount, requireTime}) : formatIndexed(format, {requireTime});
  // The counter is not capped at the goal, so counting on after completion shows for example
  // "(4/3)".
  return out + formatIndexed(" ({0}/{1})", {progress(record), requireTime});
}

// --- the same through the registered record -------------------------------------------------

int UnlockMission::progress() const {
  auto* r = recordOrLog("progress");
  return r ? progress(*r) : 0;
}
bool UnlockMission::doneMission() const {
  auto* r = recordOrLog("doneMission");
  return r && doneMission(*r);
}
bool UnlockMission::ZOR_MissionDone() const {
  auto* r = recordOrLog("ZOR_MissionDone");
  return r && ZOR_MissionDone(*r);
}
void UnlockMission::setZOR_MissionDone(int value) {
  if (auto* r = recordOrLog("setZOR_MissionDone")) setZOR_MissionDone(*r, value);
}
void UnlockMission::AddUnlock(int64_t scoreAmount, bool hasVehicle, int setPropCount, int useKitCount, int playTime,
                              int flipCount) {
  if (auto* r = recordOrLog("AddUnlock"))
    AddUnlock(*r, scoreAmount, hasVehicle, setPropCount, useKitCount, playTime, flipCount);
}
bool UnlockMission::Unlock(int value) {
  auto* r = recordOrLog("Unlock");
  return r && Unlock(*r, value);
}
std::string UnlockMission::ToString(const TextLookup& text) const {
  auto* r = recordOrLog("ToString");
  return r ? ToString(*r, text) : "No Data";
}

}  // namespace rf
