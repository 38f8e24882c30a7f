#pragma once
// The player's persistent record: coins, settings, owned items, best scores, the counters
// of the daily systems and the bank, the profile and the mission progress. It keeps
// nothing in memory: every property reads the store when read and writes it when set, so
// what one screen writes every other sees at once. It also owns the file of saved
// quick-equip packs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/event.h"
#include "engine/platform/json_list.h"
#include "engine/platform/key_value_store.h"
#include "game/base/game_types.h"
#include "game/base/mission_types.h"
#include "game/player/player_keys.h"

namespace rf {

class DataFolder;
class Engine;
class InstanceSlots;
class Random;

/// The item key of a shop category and id ("DOLL3", "LEVEL40"); "None" for NONE.
std::string itemKey(SHOP_TYPE type, int id);
/// Category tests on item keys are substring tests: "DOLL25" is a doll key, and so is
/// anything else holding "DOLL".
bool itemKeyIsOfType(std::string_view key, SHOP_TYPE type);

/// One saved quick-equip pack; -1 in a slot means the pack leaves that slot alone.
struct PlayerPackData {
  int packId = 0;
  int dollId = 0;
  int vehicleId = 0;
  int kitId = 0;

  void SetPlayerPackData(int packId_, int dollId_, int vehicleId_, int kitId_) {
    packId = packId_;
    dollId = dollId_;
    vehicleId = vehicleId_;
    kitId = kitId_;
  }
  bool operator==(const PlayerPackData&) const = default;

  static constexpr auto jsonFields() {
    return std::tuple{jsonField("packId", &PlayerPackData::packId), jsonField("dollId", &PlayerPackData::dollId),
                      jsonField("vehicleId", &PlayerPackData::vehicleId), jsonField("kitId", &PlayerPackData::kitId)};
  }
};

/// The last collected daily login reward: its date and the reward day (0 to 6) it paid.
struct DailyRewardRecord {
  int year = 2017;
  int month = 12;
  int day = 20;
  int rewardIndex = -1;
  bool operator==(const DailyRewardRecord&) const = default;
};

class PlayerPersistentData {
 public:
  static constexpr std::string_view kPackFile = "/PlayerPack.json";

  PlayerPersistentData(KeyValueStore& store, DataFolder& folder);
  ~PlayerPersistentData();
  PlayerPersistentData(const PlayerPersistentData&) = delete;
  PlayerPersistentData& operator=(const PlayerPersistentData&) = delete;

  // --- the accessor, per engine ------------------------------------------------------------

  /// The record registered with the thread's current engine, or nullptr.
  static PlayerPersistentData* instance();
  /// The record registered with `engine`, or nullptr before start-up registered one.
  static PlayerPersistentData* instance(Engine& engine);
  /// Makes this record the instance of `engine` and restarts the free-spin timer (a fresh
  /// run). Answers false and changes nothing when another record is registered there.
  bool registerInstance(Engine& engine);
  /// Forgets the record registered with `engine` (tests; a destroyed record unregisters
  /// itself, and may outlive its engine).
  static void clearInstance(Engine& engine);

  KeyValueStore& store() { return store_; }
  const KeyValueStore& store() const { return store_; }

  /// Groups writes so they are stored together or not at all. Coin and chest events of
  /// the group are raised once, after the outermost group has ended, with what is then
  /// stored, so no listener ever sees a value that was rolled back.
  class Batch {
   public:
    explicit Batch(PlayerPersistentData& record);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    /// Answers false when the group (or the enclosing one) could not be stored.
    bool commit();

   private:
    PlayerPersistentData& record_;
    std::optional<KeyValueStore::Transaction> txn_;
  };

  // --- typed access to any fixed key ------------------------------------------------------

  int32_t get(IntKey k) const { return store_.getInt(k.name, k.def); }
  bool get(BoolKey k) const { return store_.getInt(k.name, k.def ? 1 : 0) == 1; }
  float get(FloatKey k) const { return store_.getFloat(k.name, k.def); }
  std::string get(StringKey k) const { return store_.getString(k.name, k.def); }
  void set(IntKey k, int32_t v) { store_.setInt(k.name, v); }
  void set(BoolKey k, bool v) { store_.setInt(k.name, v ? 1 : 0); }
  void set(FloatKey k, float v) { store_.setFloat(k.name, v); }
  void set(StringKey k, std::string_view v) { store_.setString(k.name, v); }
  /// Writes 1 minus the current truth value; answers the new value.
  bool toggle(BoolKey k);

  // --- coins ------------------------------------------------------------------------------

  /// The balance; a stored negative value reads as 0 and is rewritten as 0.
  int Coin();
  /// Sets the balance (a negative value is stored as 0). Whatever it rises by counts as
  /// earned: achievement 7, the EarnCoin daily mission and the OwnedCoin missions of
  /// frames 3 and 4 advance by the gain (by 0 when it falls). Then OnCoinChange.
  void setCoin(int value);
  /// Adds (or with a negative amount takes) coins; the balance saturates at 2^31-1 and
  /// never goes below 0. Answers false when the change could not be stored.
  bool addCoin(int amount);
  /// Takes `price` when the balance covers it. A negative price is refused.
  bool checkBuy(int price);
  /// Takes `price` and runs `grant` as one stored change: either both or neither.
  bool purchase(int price, const std::function<void()>& grant);
  /// checkBuy(price) and unlockItem(itemString) together or not at all.
  bool buyItem(std::string_view itemString, int price);
  /// Where coin gains feed the achievement counter (achievement id, amount); unset until
  /// the catalogue wires it.
  void setAchievementUpdater(std::function<void(int, int64_t)> update);

  Event<int> OnCoinChange;

  // --- settings and simple properties -----------------------------------------------------

  int Spin() const { return get(keys::Spin); }
  void setSpin(int v) { set(keys::Spin, v); }
  bool Sound() const { return get(keys::Sound); }
  void setSound(bool v) { set(keys::Sound, v); }
  bool Slow() const { return get(keys::Slow); }
  void setSlow(bool v) { set(keys::Slow, v); }
  bool Editor_Lock() const { return get(keys::Editor_Lock); }
  void setEditor_Lock(bool v) { set(keys::Editor_Lock, v); }
  int CanShowAd() const { return get(keys::CanShowAd); }
  void setCanShowAd(int v) { set(keys::CanShowAd, v); }

  bool NewDollActive() const { return get(keys::NewDollActive); }
  void setNewDollActive(bool v) { set(keys::NewDollActive, v); }
  bool NewVehicleActive() const { return get(keys::NewVehicleActive); }
  void setNewVehicleActive(bool v) { set(keys::NewVehicleActive, v); }
  bool NewKitActive() const { return get(keys::NewKitActive); }
  void setNewKitActive(bool v) { set(keys::NewKitActive, v); }
  bool NewPropActive() const { return get(keys::NewPropActive); }
  void setNewPropActive(bool v) { set(keys::NewPropActive, v); }

  int FA_HighestScore() const { return get(keys::FA_HighestScore); }
  /// Takes a dismount's 64-bit total and stores it clamped to 0 .. 2^31-1.
  void setFA_HighestScore(int64_t score);
  int LastDoll() const { return get(keys::ZOR_LastDoll); }
  void setLastDoll(int id) { set(keys::ZOR_LastDoll, id); }
  int LastVehicle() const { return get(keys::ZOR_LastVehicle); }
  void setLastVehicle(int id) { set(keys::ZOR_LastVehicle, id); }
  int LastKit() const { return get(keys::ZOR_LastKit); }
  void setLastKit(int id) { set(keys::ZOR_LastKit, id); }
  int ZOR_TodayFreeTrial() const { return get(keys::ZOR_TodayFreeTrial); }
  void setZOR_TodayFreeTrial(int v) { set(keys::ZOR_TodayFreeTrial, v); }

  // --- owned items ------------------------------------------------------------------------

  /// Developer switch: every item counts as owned.
  bool UnlockAll = false;

  /// The owned item keys in unlock order, each once (empty pieces dropped).
  std::vector<std::string> listShopItemOwned() const;
  /// True for id -1 (free items), under UnlockAll, or when `itemString` is owned exactly.
  bool hasShopItem(std::string_view itemString, int id) const;
  /// Adds an item key to the owned list and raises the matching new-item badge; a level
  /// advances the OwnedMap mission of frame 1, a "DOLL2..." key the UnlockHook mission of
  /// avatar 4 (also when the item was owned already). Empty keys and keys holding "-"
  /// would corrupt the list and are refused.
  void unlockItem(std::string_view stringData);
  /// How many distinct owned keys contain `stringData`.
  int getCountShopItemOfType(std::string_view stringData) const;

  // --- best scores ------------------------------------------------------------------------

  /// The raw entries of the best-score list ("level:score"), in stored order.
  std::vector<std::string> BestScore() const;
  /// Stores the entries joined with "-".
  void setBestScoreEntries(const std::vector<std::string>& entries);
  /// The best score of a level, 0 when it has none. Entries that cannot be read are
  /// skipped (and logged) but never removed.
  int getBestScore(int levelID) const;
  /// Records `score` (clamped to 0 .. 2^31-1) when it beats the stored best of the level or
  /// the level has none; answers whether something was written.
  bool setBestScore(int levelID, int64_t score);

  // --- daily systems ----------------------------------------------------------------------

  std::string DailyReward() const { return get(keys::DailyReward); }
  void setDailyReward(std::string_view v) { set(keys::DailyReward, v); }
  /// The parsed daily login record; one that cannot be read gives the default (which lies
  /// in the past, so the next start counts as a new day).
  DailyRewardRecord dailyRewardRecord() const;
  void setDailyRewardRecord(const DailyRewardRecord& r);
  int DailyRewardWeekCount() const { return get(keys::DailyRewardWeekCount); }
  void setDailyRewardWeekCount(int v) { set(keys::DailyRewardWeekCount, v); }
  bool ZOR_FreeSpin() const { return get(keys::ZOR_FreeSpin); }
  void setZOR_FreeSpin(bool v) { set(keys::ZOR_FreeSpin, v); }
  /// Real-time seconds since the start of the run at which the last free spin was taken.
  float LastTimeFreeSpin() const { return get(keys::ZOR_LastTimeFreeSpin); }
  void setLastTimeFreeSpin(float v) { set(keys::ZOR_LastTimeFreeSpin, v); }
  bool ZOR_OnlineBonus() const { return get(keys::ZOR_OnlineBonus); }
  void setZOR_OnlineBonus(bool v) { set(keys::ZOR_OnlineBonus, v); }
  bool ZOR_Achie() const { return get(keys::ZOR_Achie); }
  void setZOR_Achie(bool v) { set(keys::ZOR_Achie, v); }
  int ZOR_OnlinePlayTime() const { return get(keys::ZOR_OnlinePlayTime); }
  void setZOR_OnlinePlayTime(int v) { set(keys::ZOR_OnlinePlayTime, v); }
  std::string DailyMissionID() const { return get(keys::DailyMissionID); }
  void setDailyMissionID(std::string_view v) { set(keys::DailyMissionID, v); }
  std::string DailyMissionRewardID() const { return get(keys::DailyMissionRewardID); }
  void setDailyMissionRewardID(std::string_view v) { set(keys::DailyMissionRewardID, v); }

  /// The lucky-wheel reward multiplier: 5, 4, 3 or 2 with chances 5 %, 5 %, 20 %, 70 %.
  int ZOR_RateRewardCoin(Random& random) const;

  // Daily missions: progress "ZOR" + name, state name + "Done".
  int ZOR_GetMissionProgressCount(DailyMissionType t) const;
  /// Adds `value` to the progress (saturating), whatever the mission's state.
  void ZOR_SetMissionProgressCount(DailyMissionType t, int value);
  void ZOR_ResetDailyMission(DailyMissionType t);
  int ZOR_GetMissionDone(DailyMissionType t) const;
  void ZOR_SetMissionDone(DailyMissionType t, int value);

  int ZOR_DailyMissionChestProgressCount() const { return get(keys::ZOR_DailyMissionChestProgressCount); }
  /// Writes the count, then raises OnDailyMissionChestProgressChange.
  void setZOR_DailyMissionChestProgressCount(int v);
  bool ZOR_DailyMissionChestActive() const { return get(keys::ZOR_DailyMissionChestActive); }
  void setZOR_DailyMissionChestActive(bool v) { set(keys::ZOR_DailyMissionChestActive, v); }
  bool ZOR_DailyMissionCanReset() const { return get(keys::ZOR_DailyMissionCanReset); }
  void setZOR_DailyMissionCanReset(bool v) { set(keys::ZOR_DailyMissionCanReset, v); }

  Event<> OnDailyMissionChestProgressChange;

  // --- coin bank --------------------------------------------------------------------------

  int ZOR_CoinDailyDeposit() const { return get(keys::ZOR_CoinDailyDeposit); }
  void setZOR_CoinDailyDeposit(int v) { set(keys::ZOR_CoinDailyDeposit, v); }
  int ZOR_MaxCoinDailyDeposit() const { return get(keys::ZOR_MaxCoinDailyDeposit); }
  void setZOR_MaxCoinDailyDeposit(int v) { set(keys::ZOR_MaxCoinDailyDeposit, v); }
  bool ZOR_DailyDepositCanTake() const { return get(keys::ZOR_DailyDepositCanTake); }
  void setZOR_DailyDepositCanTake(bool v) { set(keys::ZOR_DailyDepositCanTake, v); }
  int ZOR_CoinWeekDeposit() const { return get(keys::ZOR_CoinWeekDeposit); }
  void setZOR_CoinWeekDeposit(int v) { set(keys::ZOR_CoinWeekDeposit, v); }
  int ZOR_TotalCoinWeekDeposit() const { return get(keys::ZOR_TotalCoinWeekDeposit); }
  void setZOR_TotalCoinWeekDeposit(int v) { set(keys::ZOR_TotalCoinWeekDeposit, v); }
  int ZOR_MaxCoinWeekDeposit() const { return get(keys::ZOR_MaxCoinWeekDeposit); }
  void setZOR_MaxCoinWeekDeposit(int v) { set(keys::ZOR_MaxCoinWeekDeposit, v); }
  bool ZOR_WeekDepositCanTake() const { return get(keys::ZOR_WeekDepositCanTake); }
  void setZOR_WeekDepositCanTake(bool v) { set(keys::ZOR_WeekDepositCanTake, v); }
  int ZOR_WeekDepositDayCount() const { return get(keys::ZOR_WeekDepositDayCount); }
  /// A count past the last day of the week ends the cycle: the weekly balance may be
  /// taken and the count starts again at 0.
  void setZOR_WeekDepositDayCount(int v);

  // --- profile, avatars and frames ----------------------------------------------------------

  std::string UserDisplayName() const { return get(keys::UserDisplayName); }
  void setUserDisplayName(std::string_view v) { set(keys::UserDisplayName, v); }
  std::string CountryCode() const { return get(keys::CountryCode); }
  void setCountryCode(std::string_view v) { set(keys::CountryCode, v); }
  int AvatarId() const { return get(keys::AvatarId); }
  void setAvatarId(int v) { set(keys::AvatarId, v); }
  int AvatarFrameId() const { return get(keys::AvatarFrameId); }
  void setAvatarFrameId(int v) { set(keys::AvatarFrameId, v); }
  bool FirstTimeAvatarTutorial() const { return get(keys::FirstTimeAvatarTutorial); }
  void setFirstTimeAvatarTutorial(bool v) { set(keys::FirstTimeAvatarTutorial, v); }
  bool FirstTimeChangeName() const { return get(keys::FirstTimeChangeName); }
  void setFirstTimeChangeName(bool v) { set(keys::FirstTimeChangeName, v); }
  bool ZOR_AllowCheckRank() const { return get(keys::ZOR_AllowCheckRank); }
  void setZOR_AllowCheckRank(bool v) { set(keys::ZOR_AllowCheckRank, v); }

  // Avatar missions: progress "ZORz" + name + id, state the same + "Done".
  int ZOR_GetAMissionProgressCount(AvatarMissionType t, int id) const;
  /// Adds `value` (saturating) unless the avatar is owned already (state 2).
  void ZOR_SetAMissionProgressCount(AvatarMissionType t, int value, int id);
  int ZOR_GetAMissionDone(AvatarMissionType t, int id) const;
  void ZOR_SetAMissionDone(AvatarMissionType t, int value, int id);

  // Frame missions: progress "ZOR" + name + id, state the same + "Done".
  int ZOR_GetAFMissionProgressCount(AvatarFrameMissionType t, int id) const;
  /// Nothing once the frame is owned (state 2); TopHighestScore takes the latest ranking
  /// position, every other type adds `value` (saturating).
  void ZOR_SetAFMissionProgressCount(AvatarFrameMissionType t, int value, int id);
  int ZOR_GetAFMissionDone(AvatarFrameMissionType t, int id) const;
  void ZOR_SetAFMissionDone(AvatarFrameMissionType t, int value, int id);

  // Key builders of the mission families; empty for a type outside its enumeration.
  static std::string dailyMissionProgressKey(DailyMissionType t);
  static std::string dailyMissionDoneKey(DailyMissionType t);
  static std::string avatarMissionProgressKey(AvatarMissionType t, int id);
  static std::string avatarMissionDoneKey(AvatarMissionType t, int id);
  static std::string frameMissionProgressKey(AvatarFrameMissionType t, int id);
  static std::string frameMissionDoneKey(AvatarFrameMissionType t, int id);

  // --- quick-equip packs ----------------------------------------------------------------------

  /// The saved packs in stored order; empty when the file is missing. A file that cannot
  /// be understood is moved aside (logged) and reads as empty.
  std::vector<PlayerPackData> ppList() const;
  /// Saves a pack: the first record with its packId takes its three slots, otherwise the
  /// pack is appended. Answers false (file untouched) when the write failed.
  bool WritePlayerPack(const PlayerPackData& ppData);

 private:
  /// Adds `delta` to an int key without leaving the int range.
  void addSaturating(std::string_view key, int delta);
  bool writeCoin(int value);
  void coinWritten() { coinPending_ = true; }
  void batchEnded();

  KeyValueStore& store_;
  DataFolder& folder_;
  /// The instance slots of the engine this record is registered with; weak, as the
  /// record may outlive the engine.
  std::weak_ptr<InstanceSlots> registeredIn_;
  std::function<void(int, int64_t)> updateAchievement_;
  int batchDepth_ = 0;
  bool coinPending_ = false;
  bool chestPending_ = false;
};

}  // namespace rf
