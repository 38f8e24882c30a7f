/*
 * Turns typed requests about coins, items, scores and missions into reads and writes of a
 * key-value store, and keeps quick-equip packs in a JSON file. Lists are stored as single strings
 * with "-" between entries, so reading splits and parses while writing joins. Changes that belong
 * together run inside a Batch, which opens a store transaction and counts nesting; pending flags
 * set meanwhile turn into events when the outermost Batch is destroyed. Coin gains and unlocks
 * also advance mission counters, whose keys are built from the mission's name and, for avatars and
 * frames, an id.
 */
#include "game/player/player_persistent_data.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/platform/data_folder.h"

namespace rf {
namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// An addition can overflow only when both operands have the same sign, so the sign of b alone
// tells which limit was passed: kIntMax + 1 gives kIntMax, kIntMin + -1 gives kIntMin.
int saturatingAdd(int a, int b) {
  int r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kIntMax : kIntMin;
  return r;
}

/// A decimal number with optional surrounding white space and sign.
std::optional<int64_t> parseNumber(std::string_view s) {
  s = trim(s);
  // std::from_chars accepts a leading minus but not a plus, so the plus has to go first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "12x" is refused rather than read as 12. A number beyond 64
  // bits sets ec and is refused as well.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

struct BestEntry {
  int level;
  int score;
};

/// One "level:score" entry; nullopt (with a log line) when it cannot be read. Scores read
/// back as 32-bit ints: an oversized one is clamped rather than lost.
std::optional<BestEntry> parseBestEntry(std::string_view entry) {
  if (trim(entry).empty()) return std::nullopt;  // what an empty list or entry leaves
  // Only the first colon splits the entry. In "3:4:5" the score text is "4:5", which parseNumber
  // refuses, so the whole entry counts as unreadable.
  size_t colon = entry.find(':');
  std::optional<int64_t> level, score;
  if (colon != std::string_view::npos) {
    level = parseNumber(entry.substr(0, colon));
    score = parseNumber(entry.substr(colon + 1));
  }
  // A level outside the int range rejects the entry, because clamping it would credit the score to
  // a different level. A score can be clamped without that harm.
  if (!level || !score || *level < kIntMin || *level > kIntMax) {
    log::error("player: best-score entry \"{}\" cannot be read; ignoring it", entry);
    return std::nullopt;
  }
  if (*score > kIntMax || *score < kIntMin) {
    log::error("player: best score in \"{}\" is beyond 32 bits; reading it clamped", entry);
  }
  // The clamp happens in 64 bits, before the narrowing cast: "3:3000000000" gives level 3 with
  // score 2147483647.
  return BestEntry{static_cast<int>(*level), static_cast<int>(std::clamp<int64_t>(*score, kIntMin, kIntMax))};
}

// An empty name stands for an unknown mission type and gives an empty key, which readMissionKey
// and missionKeyUsable test for. Otherwise the parts are simply joined: prefix "ZORz", name "X",
// id 4 and suffix "Done" give "ZORzX4Done".
std::string missionKey(std::string_view prefix, std::string_view name, std::optional<int> id, std::string_view suffix) {
  if (name.empty()) return {};
  std::string key(prefix);
  key += name;
  if (id) key += std::to_string(*id);
  key += suffix;
  return key;
}

}  // namespace

std::string itemKey(SHOP_TYPE type, int id) {
  if (type == SHOP_TYPE::NONE) return "None";
  std::string_view name = shopTypeName(type);
  // A category without a name gives an empty key, which unlockItem refuses to store.
  if (name.empty()) return {};
  return std::string(name) + std::to_string(id);
}

bool itemKeyIsOfType(std::string_view key, SHOP_TYPE type) {
  std::string_view name = shopTypeName(type);
  // The empty test matters because find() locates an empty string in every key, so a nameless
  // category would match everything.
  return !name.empty() && key.find(name) != std::string_view::npos;
}

// --- construction and the accessor ---------------------------------------------------------

PlayerPersistentData::PlayerPersistentData(KeyValueStore& store, DataFolder& folder) : store_(store), folder_(folder) {}

PlayerPersistentData::~PlayerPersistentData() {
  // lock() yields nothing once the engine's slots are gone or when this record was never
  // registered, and then there is nothing to release.
  if (auto slots = registeredIn_.lock()) slots->release(*this);
}

PlayerPersistentData* PlayerPersistentData::instance() { return Engine::currentInstance<PlayerPersistentData>(); }

PlayerPersistentData* PlayerPersistentData::instance(Engine& engine) {
  return engine.instances().get<PlayerPersistentData>();
}

bool PlayerPersistentData::registerInstance(Engine& engine) {
  // A refused claim returns before the handle or the free-spin time is touched, which keeps the
  // promise that nothing changes.
  if (!engine.instances().claim(*this)) return false;
  registeredIn_ = engine.instancesHandle();
  // The stored time counts seconds from the start of a run, so a value left by an earlier run
  // would mean nothing in this one.
  setLastTimeFreeSpin(0);
  return true;
}

void PlayerPersistentData::clearInstance(Engine& engine) { engine.instances().clear<PlayerPersistentData>(); }

// --- batches ------------------------------------------------------------------------------

PlayerPersistentData::Batch::Batch(PlayerPersistentData& record) : record_(record) {
  // The depth counts the batches open on this record, so that the end of an inner one raises no
  // events.
  ++record_.batchDepth_;
  txn_.emplace(record_.store_);
}

PlayerPersistentData::Batch::~Batch() {
  // The transaction must be over before batchEnded() runs, since listeners are given values read
  // back from the store. After commit() the optional is already empty and this does nothing.
  txn_.reset();  // without commit() this rolls the whole group back
  record_.batchEnded();
}

// Ends the transaction at once, while the events wait for the destructor. Call it at most once per
// Batch, and make all grouped writes before it.
bool PlayerPersistentData::Batch::commit() {
  bool ok = txn_->commit();
  txn_.reset();
  return ok;
}

void PlayerPersistentData::batchEnded() {
  // Only the outermost batch gets past this line. Each flag is cleared before its event is raised,
  // so a listener that writes coins sets it afresh for its own batch. Flags survive a rollback, in
  // which case the event carries the balance the store then holds.
  if (--batchDepth_ > 0) return;
  // Listeners may write again; every event of theirs belongs to a new group.
  if (std::exchange(coinPending_, false)) OnCoinChange(Coin());
  if (std::exchange(chestPending_, false)) OnDailyMissionChestProgressChange();
}

bool PlayerPersistentData::toggle(BoolKey k) {
  // Only a stored 1 reads as true, so any other stored number toggles to 1.
  bool v = !get(k);
  set(k, v);
  return v;
}

void PlayerPersistentData::addSaturating(std::string_view key, int delta) {
  // A key that was never written counts from 0.
  store_.setInt(key, saturatingAdd(store_.getInt(key, 0), delta));
}

// --- coins --------------------------------------------------------------------------------

int PlayerPersistentData::Coin() {
  int v = get(keys::Coin);
  // Reading may write here, which is why Coin() is not const. The repair sets no pending flag, so
  // it raises no event by itself.
  if (v < 0) {
    set(keys::Coin, 0);
    return 0;
  }
  return v;
}

void PlayerPersistentData::setCoin(int value) { writeCoin(value); }

// setCoin, addCoin and checkBuy all end here, so none of them can skip the gain counting or the
// coin event. The result tells whether the batch was stored.
bool PlayerPersistentData::writeCoin(int value) {
  if (value < 0) {
    log::error("player: balance of {} refused; storing 0", value);
    value = 0;
  }
  Batch batch(*this);
  // The old balance has to be read before the new one is written, or the gain would come out as 0.
  // Going from 500 to 800 gives a gain of 300; going from 800 to 500 gives 0.
  const int current = Coin();
  const int gain = current < value ? value - current : 0;
  if (updateAchievement_) updateAchievement_(kAchieveEarnCoins, gain);
  ZOR_SetMissionProgressCount(DailyMissionType::EarnCoin, gain);
  ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::OwnedCoin, gain, kFrameOwnedCoinFirst);
  ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::OwnedCoin, gain, kFrameOwnedCoinSecond);
  set(keys::Coin, value);
  // This only marks the event as pending; it is raised when the outermost batch ends, so several
  // coin writes in one group give a single event.
  coinWritten();
  return batch.commit();
}

bool PlayerPersistentData::addCoin(int amount) {
  // Read and write in one group so nothing can slip in between.
  Batch batch(*this);
  // With 30 coins and an amount of -50 the sum is -20, which becomes 0 here, before writeCoin
  // would log it as a refused balance.
  writeCoin(std::max(0, saturatingAdd(Coin(), amount)));
  return batch.commit();
}

// Despite its name this takes the coins as well as checking for them. A price of 0 passes and
// still goes through writeCoin.
bool PlayerPersistentData::checkBuy(int price) {
  if (price < 0) {
    log::error("player: purchase at negative price {} refused", price);
    return false;
  }
  const int balance = Coin();
  if (balance < price) return false;
  // The subtraction cannot overflow or go negative, because 0 <= price <= balance holds at this
  // point.
  return writeCoin(balance - price);
}

bool PlayerPersistentData::purchase(int price, const std::function<void()>& grant) {
  // Refusals come before the group opens, so they never doom an enclosing group.
  if (price < 0 || Coin() < price) return checkBuy(price);
  Batch batch(*this);
  // Returning without commit() lets the batch destructor roll the group back.
  if (!checkBuy(price)) return false;
  // The price is already taken when grant runs, and its writes to this store join the same
  // transaction. An exception thrown by grant unwinds through the batch, which undoes the price
  // too. An empty grant just takes the coins.
  if (grant) grant();
  return batch.commit();
}

bool PlayerPersistentData::buyItem(std::string_view itemString, int price) {
  // Capturing by reference is enough, as purchase runs the grant before it returns and never keeps
  // it.
  return purchase(price, [&] { unlockItem(itemString); });
}

void PlayerPersistentData::setAchievementUpdater(std::function<void(int, int64_t)> update) {
  updateAchievement_ = std::move(update);
}

void PlayerPersistentData::setFA_HighestScore(int64_t score) {
  set(keys::FA_HighestScore, static_cast<int32_t>(std::clamp<int64_t>(score, 0, kIntMax)));
}

// --- owned items --------------------------------------------------------------------------

std::vector<std::string> PlayerPersistentData::listShopItemOwned() const {
  std::vector<std::string> owned;
  const std::string text = get(keys::ShopItemOwned);
  // "DOLL3-KIT1--DOLL3" gives DOLL3 and KIT1: the empty piece and the repeat are dropped, and
  // first appearance sets the order.
  for (std::string_view piece : split(text, '-')) {
    if (piece.empty()) continue;
    if (std::find(owned.begin(), owned.end(), piece) == owned.end()) owned.emplace_back(piece);
  }
  return owned;
}

bool PlayerPersistentData::hasShopItem(std::string_view itemString, int id) const {
  if (id == -1 || UnlockAll) return true;
  auto owned = listShopItemOwned();
  return std::find(owned.begin(), owned.end(), itemString) != owned.end();
}

void PlayerPersistentData::unlockItem(std::string_view s) {
  if (s.empty() || s.find('-') != std::string_view::npos) {
    log::error("player: item key \"{}\" cannot be stored in the owned list; ignoring it", s);
    return;
  }
  // The owned list, the badge and the mission counters change as one group. Called from buyItem,
  // this batch nests in the purchase, so the unlock is kept or dropped together with the price.
  Batch batch(*this);
  if (itemKeyIsOfType(s, SHOP_TYPE::LEVEL))
    ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::OwnedMap, 1, kFrameOwnedMap);

  auto owned = listShopItemOwned();
  // An item owned already is not added again, but the list is still written back, which also
  // clears out repeats and empty pieces.
  if (std::find(owned.begin(), owned.end(), s) == owned.end()) owned.emplace_back(s);
  set(keys::ShopItemOwned, join(owned, '-'));

  // The first matching category wins, and since these are substring tests the order decides for a
  // key that holds two category names. Levels are handled above and raise no badge.
  if (itemKeyIsOfType(s, SHOP_TYPE::DOLL)) {
    setNewDollActive(true);
    // The hook doll's key test also holds for dolls 20 to 29; they advance it alike.
    if (s.find(itemKey(SHOP_TYPE::DOLL, kHookStick)) != std::string_view::npos)
      ZOR_SetAMissionProgressCount(AvatarMissionType::UnlockHook, 1, kAvatarUnlockHook);
  } else if (itemKeyIsOfType(s, SHOP_TYPE::VEHICLE)) {
    setNewVehicleActive(true);
  } else if (itemKeyIsOfType(s, SHOP_TYPE::KIT)) {
    setNewKitActive(true);
  } else if (itemKeyIsOfType(s, SHOP_TYPE::PROP)) {
    setNewPropActive(true);
  }
  batch.commit();
}

// This is a substring test too: "DOLL2" counts DOLL2 as well as DOLL25, and an empty string counts
// every owned key.
int PlayerPersistentData::getCountShopItemOfType(std::string_view s) const {
  auto owned = listShopItemOwned();
  return static_cast<int>(
      std::count_if(owned.begin(), owned.end(), [&](const std::string& k) { return k.find(s) != std::string::npos; }));
}

// --- best scores --------------------------------------------------------------------------

std::vector<std::string> PlayerPersistentData::BestScore() const {
  std::vector<std::string> entries;
  const std::string text = get(keys::BestScore);
  // Pieces are passed on unfiltered; parseBestEntry and setBestScore deal with blank or unreadable
  // ones.
  for (std::string_view e : split(text, '-')) entries.emplace_back(e);
  return entries;
}

void PlayerPersistentData::setBestScoreEntries(const std::vector<std::string>& entries) {
  set(keys::BestScore, join(entries, '-'));
}

int PlayerPersistentData::getBestScore(int levelID) const {
  for (const std::string& e : BestScore()) {
    auto entry = parseBestEntry(e);
    // The first readable entry of a level decides. setBestScore compares with and replaces that
    // same entry, so both agree even when a level is listed twice.
    if (entry && entry->level == levelID) return entry->score;
  }
  return 0;
}

bool PlayerPersistentData::setBestScore(int levelID, int64_t score) {
  // "-" separates entries, so neither part may be negative.
  if (levelID < 0) {
    log::error("player: best score for level {} refused", levelID);
    return false;
  }
  // A score of -5 is stored as 0. For a level without an entry that still adds one, although
  // getBestScore answers 0 either way.
  const int stored = static_cast<int>(std::clamp<int64_t>(score, 0, kIntMax));
  const std::string fresh = fmt::format("{}:{}", levelID, stored);

  std::vector<std::string> entries;
  bool found = false;
  for (const std::string& e : BestScore()) {
    if (trim(e).empty()) continue;  // nothing to keep
    auto entry = parseBestEntry(e);
    // Once the level has been found, later entries for it are copied unchanged: recording 15 for
    // level 5 turns "5:10-5:20" into "5:15-5:20".
    if (!found && entry && entry->level == levelID) {
      found = true;
      // An equal score is no improvement. Leaving here, before anything is written, keeps the
      // stored list as it was.
      if (entry->score >= stored) return false;
      entries.push_back(fresh);
    } else {
      entries.push_back(e);  // unreadable entries are kept as they are
    }
  }
  if (!found) entries.push_back(fresh);
  setBestScoreEntries(entries);
  return true;
}

// --- daily systems ------------------------------------------------------------------------

DailyRewardRecord PlayerPersistentData::dailyRewardRecord() const {
  const std::string text = DailyReward();
  auto parts = split(text, ':');
  DailyRewardRecord r;
  // The record needs exactly four fields, as in "2024:3:5:2" for 5 March 2024 and reward index 2.
  // The range checks also make the casts to int lossless, and an index of -1 is allowed because
  // the default record uses it.
  if (parts.size() == 4) {
    auto y = parseNumber(parts[0]), m = parseNumber(parts[1]), d = parseNumber(parts[2]), i = parseNumber(parts[3]);
    if (y && m && d && i && *y >= 0 && *y <= 9999 && *m >= 1 && *m <= 12 && *d >= 1 && *d <= 31 && *i >= -1 &&
        *i <= 6) {
      return {static_cast<int>(*y), static_cast<int>(*m), static_cast<int>(*d), static_cast<int>(*i)};
    }
  }
  log::error("player: daily login record \"{}\" cannot be read; treating it as never collected", text);
  return r;
}

void PlayerPersistentData::setDailyRewardRecord(const DailyRewardRecord& r) {
  // Nothing is checked on the way out, so callers must keep to the ranges dailyRewardRecord
  // accepts; a record outside them reads back as the default.
  setDailyReward(fmt::format("{}:{}:{}:{}", r.year, r.month, r.day, r.rewardIndex));
}

int PlayerPersistentData::ZOR_RateRewardCoin(Random& random) const {
  const float r = random.value();
  // The limits are cumulative and must be tested in rising order: a draw of 0.07 fails the first
  // test and gives 4, and 0.25 gives 3. Testing 0.3 first would make 4 and 5 unreachable.
  if (r <= 0.05f) return 5;
  if (r <= 0.1f) return 4;
  if (r <= 0.3f) return 3;
  return 2;
}

std::string PlayerPersistentData::dailyMissionProgressKey(DailyMissionType t) {
  return missionKey("ZOR", missionTypeName(t), std::nullopt, "");
}
std::string PlayerPersistentData::dailyMissionDoneKey(DailyMissionType t) {
  return missionKey("", missionTypeName(t), std::nullopt, "Done");
}
// The extra "z" in the prefix keeps avatar keys apart from frame keys when both families have a
// mission of the same name and id.
std::string PlayerPersistentData::avatarMissionProgressKey(AvatarMissionType t, int id) {
  return missionKey("ZORz", missionTypeName(t), id, "");
}
std::string PlayerPersistentData::avatarMissionDoneKey(AvatarMissionType t, int id) {
  return missionKey("ZORz", missionTypeName(t), id, "Done");
}
std::string PlayerPersistentData::frameMissionProgressKey(AvatarFrameMissionType t, int id) {
  return missionKey("ZOR", missionTypeName(t), id, "");
}
std::string PlayerPersistentData::frameMissionDoneKey(AvatarFrameMissionType t, int id) {
  return missionKey("ZOR", missionTypeName(t), id, "Done");
}

namespace {
/// Reads an int key of a mission family; an unknown mission type has no key.
int readMissionKey(const KeyValueStore& store, const std::string& key, int type) {
  if (key.empty()) {
    log::error("player: mission type {} is unknown; answering 0", type);
    return 0;
  }
  return store.getInt(key, 0);
}
// Setters ask this before they write, so an unknown type never stores a value under an empty key.
bool missionKeyUsable(const std::string& key, int type) {
  if (key.empty()) log::error("player: mission type {} is unknown; nothing stored", type);
  return !key.empty();
}
}  // namespace

int PlayerPersistentData::ZOR_GetMissionProgressCount(DailyMissionType t) const {
  return readMissionKey(store_, dailyMissionProgressKey(t), static_cast<int>(t));
}
void PlayerPersistentData::ZOR_SetMissionProgressCount(DailyMissionType t, int value) {
  std::string key = dailyMissionProgressKey(t);
  if (missionKeyUsable(key, static_cast<int>(t))) addSaturating(key, value);
}
void PlayerPersistentData::ZOR_ResetDailyMission(DailyMissionType t) {
  std::string key = dailyMissionProgressKey(t);
  // Only the progress goes back to 0; the mission's "Done" key keeps its value.
  if (missionKeyUsable(key, static_cast<int>(t))) store_.setInt(key, 0);
}
int PlayerPersistentData::ZOR_GetMissionDone(DailyMissionType t) const {
  return readMissionKey(store_, dailyMissionDoneKey(t), static_cast<int>(t));
}
void PlayerPersistentData::ZOR_SetMissionDone(DailyMissionType t, int value) {
  std::string key = dailyMissionDoneKey(t);
  if (missionKeyUsable(key, static_cast<int>(t))) store_.setInt(key, value);
}

void PlayerPersistentData::setZOR_DailyMissionChestProgressCount(int v) {
  Batch batch(*this);
  set(keys::ZOR_DailyMissionChestProgressCount, v);
  // The event is marked pending even when the count did not change.
  chestPending_ = true;
  batch.commit();
}

// --- bank ---------------------------------------------------------------------------------

void PlayerPersistentData::setZOR_WeekDepositDayCount(int v) {
  Batch batch(*this);
  set(keys::ZOR_WeekDepositDayCount, v);
  // A count of 6 is stored as it is, while 7 opens the weekly payout and restarts at 0. The batch
  // makes sure the flag and the restarted count are stored together.
  if (v > 6) {
    setZOR_WeekDepositCanTake(true);
    set(keys::ZOR_WeekDepositDayCount, 0);
  }
  batch.commit();
}

// --- avatars and frames -------------------------------------------------------------------

int PlayerPersistentData::ZOR_GetAMissionProgressCount(AvatarMissionType t, int id) const {
  return readMissionKey(store_, avatarMissionProgressKey(t, id), static_cast<int>(t));
}
void PlayerPersistentData::ZOR_SetAMissionProgressCount(AvatarMissionType t, int value, int id) {
  std::string key = avatarMissionProgressKey(t, id);
  if (!missionKeyUsable(key, static_cast<int>(t))) return;
  // Progress is frozen only in the taken state; in any other state the counter keeps growing.
  if (ZOR_GetAMissionDone(t, id) == kMissionTaken) return;
  addSaturating(key, value);
}
int PlayerPersistentData::ZOR_GetAMissionDone(AvatarMissionType t, int id) const {
  return readMissionKey(store_, avatarMissionDoneKey(t, id), static_cast<int>(t));
}
void PlayerPersistentData::ZOR_SetAMissionDone(AvatarMissionType t, int value, int id) {
  std::string key = avatarMissionDoneKey(t, id);
  if (missionKeyUsable(key, static_cast<int>(t))) store_.setInt(key, value);
}

int PlayerPersistentData::ZOR_GetAFMissionProgressCount(AvatarFrameMissionType t, int id) const {
  return readMissionKey(store_, frameMissionProgressKey(t, id), static_cast<int>(t));
}
void PlayerPersistentData::ZOR_SetAFMissionProgressCount(AvatarFrameMissionType t, int value, int id) {
  std::string key = frameMissionProgressKey(t, id);
  if (!missionKeyUsable(key, static_cast<int>(t))) return;
  if (ZOR_GetAFMissionDone(t, id) == kMissionTaken) return;
  // Positions must not be summed: 12 followed by 3 has to leave 3, not 15.
  if (t == AvatarFrameMissionType::TopHighestScore) {
    store_.setInt(key, value);  // the latest ranking position replaces the old one
  } else {
    addSaturating(key, value);
  }
}
int PlayerPersistentData::ZOR_GetAFMissionDone(AvatarFrameMissionType t, int id) const {
  return readMissionKey(store_, frameMissionDoneKey(t, id), static_cast<int>(t));
}
// Storing kMissionTaken here stops later progress writes for this type and id.
void PlayerPersistentData::ZOR_SetAFMissionDone(AvatarFrameMissionType t, int value, int id) {
  std::string key = frameMissionDoneKey(t, id);
  if (missionKeyUsable(key, static_cast<int>(t))) store_.setInt(key, value);
}

// --- quick-equip packs ---------------------------------------------------------------------

std::vector<PlayerPackData> PlayerPersistentData::ppList() const {
  // The read status is dropped, so a missing file and an unreadable one look alike to callers.
  // WritePlayerPack does its own read because it must tell them apart.
  return readJsonListFile<PlayerPackData>(folder_, kPackFile).items;
}

bool PlayerPersistentData::WritePlayerPack(const PlayerPackData& ppData) {
  auto read = readJsonListFile<PlayerPackData>(folder_, kPackFile);
  if (read.status == JsonListStatus::Unreadable) {
    // Writing now would replace packs we merely failed to read.
    log::error("player: pack {} not saved: the saved packs could not be read", ppData.packId);
    return false;
  }
  std::vector<PlayerPackData>& packs = read.items;
  auto it =
      std::find_if(packs.begin(), packs.end(), [&](const PlayerPackData& p) { return p.packId == ppData.packId; });
  // Updating in place keeps the pack's position in the file. All three slots are copied as given,
  // including -1.
  if (it != packs.end()) {
    it->dollId = ppData.dollId;
    it->vehicleId = ppData.vehicleId;
    it->kitId = ppData.kitId;
  } else {
    packs.push_back(ppData);
  }
  // The whole list is written again, not just the changed pack. This goes to folder_ and not to
  // the store, so rolling back an enclosing Batch does not undo it.
  return writeJsonListFile(folder_, kPackFile, packs);
}

}  // namespace rf
