#pragma once
// The catalogue that outlives every scene: the item pools, the built-in levels, the level
// chosen for the next dismount, the achievement pool and the language packs with the one
// picked for the device. It lives in the engine context, so a scene change leaves it
// alone:
//
//   auto& data = engine.emplace<GameFlowData>(engine, DeviceLanguage::choose(langOption));
//   loadContent(engine, data);   // content_loader.h
//
// It also counts down the online time of the daily mission Online, on the running time of
// the engine's clock (monotonic: setting the calendar does not move it).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/platform/device_language.h"
#include "game/base/game_types.h"
#include "game/gameplay/language_pack.h"

namespace rf {

class Engine;
class GameAchievement;
class InstantiateObject;
class Level;
class PlayerPersistentData;

class GameFlowData {
 public:
  /// The first catalogue made registers itself; `language` picks the pack once per run.
  explicit GameFlowData(Engine& engine, DeviceLanguage language = DeviceLanguage::fromEnvironment());
  ~GameFlowData();
  GameFlowData(const GameFlowData&) = delete;
  GameFlowData& operator=(const GameFlowData&) = delete;

  /// The catalogue of the thread's current engine, or nullptr.
  static GameFlowData* instance();
  /// The catalogue of `engine` (the first one made there), or nullptr.
  static GameFlowData* instance(Engine& engine);

  // --- catalogue ----------------------------------------------------------------------------

  /// The level chosen for the next NORMAL dismount (a template of levelList).
  Ref<Level> levelTemplate;
  /// The level was started as a trial after a rewarded video; gameplay does not branch on it.
  bool isFreeTrial = false;
  /// The built-in level templates, sorted by price.
  std::vector<Ref<Level>> levelList;
  /// Item templates of each kind, in shop order.
  std::vector<Ref<InstantiateObject>> dollPool, vehiclePool, kitPool, propPool;
  std::vector<std::shared_ptr<GameAchievement>> achievementPool;
  /// The menu opens on the level list instead of the main menu.
  bool loadLevelsList = false;

  /// The pool of an item kind; nullptr for COIN, LEVEL and NONE.
  std::vector<Ref<InstantiateObject>>* pool(SHOP_TYPE type);
  const std::vector<Ref<InstantiateObject>>* pool(SHOP_TYPE type) const;
  /// The first template in `pool` whose id is `id` (linear search), or nullptr.
  static InstantiateObject* findItem(const std::vector<Ref<InstantiateObject>>& pool, int id);
  InstantiateObject* findItem(SHOP_TYPE type, int id) const;
  /// The first level of levelList with this levelID, or nullptr.
  Level* findLevel(int levelID) const;

  /// Sorts levelList by price with the exchange procedure the level list has always used:
  /// equal prices are never swapped with each other, but swaps past them can reorder them.
  void SortLevels();

  // --- language -----------------------------------------------------------------------------

  LanguagePack langEN, langRUS, langGER, langSPN, langITA, langCN;
  /// The six packs as shipped JSON text (filled by the content loader).
  std::string langEngPack, langRusPack, langGerPack, langSpnPack, langItaPack, langChiPack;

  /// Parses the six text packs and selects the one for the device language. Answers the
  /// problems found (each already logged); a pack that does not parse is empty.
  std::vector<std::string> LoadLanguagleFile();
  /// The pack in use.
  const LanguagePack& selectedLangpack() const { return *selected_; }
  /// The pack a device language selects: only plain Chinese selects the Chinese pack.
  const LanguagePack& packFor(SystemLanguage language) const;
  const DeviceLanguage& deviceLanguage() const { return language_; }
  /// The selected pack's text for `key`; the empty text when it has none.
  const std::string& text(std::string_view key) const { return selected_->text(key); }

  // --- achievements -------------------------------------------------------------------------

  void UpdateAchievement(int id, int64_t amount);
  void TakeAchievement(int id);
  bool IsMaxReward(int id) const;
  bool CheckAchievement(int id) const;
  /// Achievements whose rewards are all taken.
  int CountComplete() const;
  /// Raised by an achievement that has just become complete; the scene's notification
  /// shows the achievement-ready notice.
  void GetAchieNotification();
  Event<> OnAchievementNotification;
  /// Raised after UpdateAchievement and TakeAchievement; the menu refreshes its
  /// achievements panel when shown.
  Event<> OnAchievementsUpdated;
  /// Caches every achievement's state and writes the player's achievement flag from the
  /// first one that is not in progress. Runs every frame.
  void refreshAchievementFlag();

  // --- online time --------------------------------------------------------------------------

  /// Seconds of online time still needed for the daily mission Online; never below 0.
  int onlineTimePlay = 0;
  /// The countdown is running.
  bool onlineCountdownRunning() const;
  /// Starts the online countdown from "ZOR_OnlinePlayTime" minutes, replacing one that
  /// runs: there is only ever one. Nothing while the Online mission is reached or taken.
  /// A target of 0 completes on the next frame.
  void CheckOnlineTime();

  /// First frame after creation: the online countdown and the per-frame flag. Runs by itself
  /// on the first frame; calling it again does nothing.
  void start();

 private:
  Sequence firstFrame();
  Sequence onlineCountdown();
  Sequence everyFrame();
  PlayerPersistentData* record() const;

  Engine& engine_;
  DeviceLanguage language_;
  const LanguagePack* selected_ = &langEN;
  bool started_ = false;
  /// The record whose coin gains we feed into the achievements.
  PlayerPersistentData* wiredRecord_ = nullptr;
  /// The record the achievement flag was last read from or written to, and that value.
  PlayerPersistentData* flagRecord_ = nullptr;
  bool lastAchieFlag_ = false;
  SequenceHandle startSeq_, onlineSeq_, frameSeq_;
  /// Running time of the clock at which the online mission completes.
  double onlineDeadline_ = 0;
};

}  // namespace rf
