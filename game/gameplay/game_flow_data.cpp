/*
 * Serves an engine's item pools, levels, language packs and achievements, and runs their timed
 * work on the engine's sequencer. Construction claims the engine's instance slot and schedules
 * start() for the next frame. start() launches a per-frame achievement refresh, then hooks
 * achievement updates into the player record and begins the online-time countdown. The sequences
 * and the record's callback all reach back into this object, so the destructor ends them before
 * releasing the slot.
 */
#include "game/gameplay/game_flow_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/game_achievement.h"
#include "game/gameplay/level.h"
#include "game/player/player_persistent_data.h"

namespace rf {

GameFlowData::GameFlowData(Engine& engine, DeviceLanguage language) : engine_(engine), language_(std::move(language)) {
  engine_.instances().claim(*this);  // the first catalogue of an engine stays its instance
  // A caller may run start() before this fires: start() stops the pending sequence, and started_
  // turns a second call into a no-op.
  startSeq_ = engine_.sequencer().start({}, firstFrame());
}

GameFlowData::~GameFlowData() {
  auto& seq = engine_.sequencer();
  seq.stop(startSeq_);
  seq.stop(onlineSeq_);
  seq.stop(frameSeq_);
  // The callback captures this, so it must not outlive the object. The stored pointer is compared
  // with the engine's current record before it is used, so a record that has since been replaced
  // is not touched.
  if (wiredRecord_ && wiredRecord_ == PlayerPersistentData::instance(engine_)) wiredRecord_->setAchievementUpdater({});
  engine_.instances().release(*this);
}

GameFlowData* GameFlowData::instance() { return Engine::currentInstance<GameFlowData>(); }

GameFlowData* GameFlowData::instance(Engine& engine) { return engine.instances().get<GameFlowData>(); }

// --- catalogue ---------------------------------------------------------------------------------

std::vector<Ref<InstantiateObject>>* GameFlowData::pool(SHOP_TYPE type) {
  switch (type) {
    case SHOP_TYPE::DOLL: return &dollPool;
    case SHOP_TYPE::VEHICLE: return &vehiclePool;
    case SHOP_TYPE::KIT: return &kitPool;
    case SHOP_TYPE::PROP: return &propPool;
    default: return nullptr;
  }
}

const std::vector<Ref<InstantiateObject>>* GameFlowData::pool(SHOP_TYPE type) const {
  // Casting const away is sound here because the other overload only takes addresses and changes
  // nothing.
  return const_cast<GameFlowData*>(this)->pool(type);
}

InstantiateObject* GameFlowData::findItem(const std::vector<Ref<InstantiateObject>>& pool, int id) {
  // Empty references are skipped, and with duplicate ids the first entry wins.
  for (auto& item : pool)
    if (auto* p = item.get(); p && p->id == id) return p;
  return nullptr;
}

InstantiateObject* GameFlowData::findItem(SHOP_TYPE type, int id) const {
  auto* p = pool(type);
  return p ? findItem(*p, id) : nullptr;
}

Level* GameFlowData::findLevel(int levelID) const {
  for (auto& l : levelList)
    if (auto* p = l.get(); p && p->levelID == levelID) return p;
  return nullptr;
}

void GameFlowData::SortLevels() {
  // An empty reference counts as price 0, so it sorts among the free levels instead of being
  // dereferenced.
  auto price = [](const Ref<Level>& l) { return l ? l->price : 0; };
  const size_t n = levelList.size();
  // After pass i, slot i holds the lowest price of those left. Equal prices may change order: 5a,
  // 5b, 3 becomes 3, 5b, 5a, because the swap moves 5a to the end.
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (price(levelList[j]) < price(levelList[i])) std::swap(levelList[i], levelList[j]);
}

// --- language ----------------------------------------------------------------------------------

std::vector<std::string> GameFlowData::LoadLanguagleFile() {
  std::vector<std::string> problems;
  langEN = LanguagePack::parse(langEngPack, "lang/en.json", &problems);
  langRUS = LanguagePack::parse(langRusPack, "lang/ru.json", &problems);
  langGER = LanguagePack::parse(langGerPack, "lang/de.json", &problems);
  langSPN = LanguagePack::parse(langSpnPack, "lang/es.json", &problems);
  langITA = LanguagePack::parse(langItaPack, "lang/it.json", &problems);
  langCN = LanguagePack::parse(langChiPack, "lang/zh.json", &problems);
  selected_ = &packFor(language_.language());
  return problems;
}

const LanguagePack& GameFlowData::packFor(SystemLanguage language) const {
  switch (language) {
    case SystemLanguage::Chinese: return langCN;
    case SystemLanguage::German: return langGER;
    case SystemLanguage::Italian: return langITA;
    case SystemLanguage::Russian: return langRUS;
    case SystemLanguage::Spanish: return langSPN;
    default: return langEN;  // simplified and traditional Chinese included
  }
}

// --- achievements ------------------------------------------------------------------------------

void GameFlowData::UpdateAchievement(int id, int64_t amount) {
  // Every entry with this id receives the amount, whereas the queries below stop at the first
  // match. The event is raised even if nothing matched.
  for (auto& a : achievementPool)
    if (a && a->achieID == id) a->UpdateAchievement(amount);
  OnAchievementsUpdated();
}

void GameFlowData::TakeAchievement(int id) {
  for (auto& a : achievementPool)
    if (a && a->achieID == id) a->TakeReward();
  OnAchievementsUpdated();
}

bool GameFlowData::IsMaxReward(int id) const {
  for (auto& a : achievementPool)
    if (a && a->achieID == id) return a->IsMaxReward();
  return false;
}

bool GameFlowData::CheckAchievement(int id) const {
  for (auto& a : achievementPool)
    if (a && a->achieID == id) return a->CheckAchievement();
  return false;
}

int GameFlowData::CountComplete() const {
  int n = 0;
  for (auto& a : achievementPool)
    if (a && a->CurrentState() == 2) ++n;
  return n;
}

void GameFlowData::GetAchieNotification() { OnAchievementNotification(); }

void GameFlowData::refreshAchievementFlag() {
  // States are stored before the record is looked up, so they stay current even while there is no
  // record.
  for (auto& a : achievementPool)
    if (a) a->achieState = a->CurrentState();
  bool flag = false;
  for (auto& a : achievementPool) {
    if (!a || a->achieState == 0) continue;
    flag = a->achieState == 1;
    break;
  }
  auto* r = record();
  if (!r) return;
  // This runs every frame and the store syncs every write: the flag is written when it
  // changes, and read back only when the record is one we have not written to yet.
  if (flagRecord_ != r) {
    // A different record supplies its own stored flag as the baseline, so one that already holds
    // the right value gets no write.
    flagRecord_ = r;
    lastAchieFlag_ = r->ZOR_Achie();
  }
  if (lastAchieFlag_ != flag) {
    r->setZOR_Achie(flag);
    lastAchieFlag_ = flag;
  }
}

// --- start and the online countdown ------------------------------------------------------------

PlayerPersistentData* GameFlowData::record() const { return PlayerPersistentData::instance(engine_); }

bool GameFlowData::onlineCountdownRunning() const { return engine_.sequencer().running(onlineSeq_); }

void GameFlowData::start() {
  if (started_) return;
  started_ = true;
  engine_.sequencer().stop(startSeq_);
  // Started ahead of the record check: the refresh looks the record up each frame and so copes
  // with one that appears later.
  frameSeq_ = engine_.sequencer().start({}, everyFrame());

  auto* r = record();
  if (!r) {
    log::error("catalogue: no player record at start; the online-time countdown does not run");
    return;
  }
  r->setAchievementUpdater([this](int id, int64_t amount) { UpdateAchievement(id, amount); });
  wiredRecord_ = r;
  CheckOnlineTime();
}

void GameFlowData::CheckOnlineTime() {
  auto* r = record();
  if (!r || r->ZOR_GetMissionDone(DailyMissionType::Online) != 0) return;
  // Stopping the earlier countdown keeps a repeated call from leaving two running.
  engine_.sequencer().stop(onlineSeq_);
  // Converted to seconds to match the clock: 5 becomes 300. A negative value becomes 0, which
  // completes the mission on the countdown's first frame.
  onlineTimePlay = std::max(0, r->ZOR_OnlinePlayTime()) * 60;
  onlineDeadline_ = Clock::of(engine_).runningSeconds() + onlineTimePlay;
  r->ZOR_ResetDailyMission(DailyMissionType::Online);
  onlineSeq_ = engine_.sequencer().start({}, onlineCountdown());
}

Sequence GameFlowData::firstFrame() {
  co_await nextFrame();
  // Clearing the handle first keeps start() from stopping the very sequence that is calling it.
  startSeq_ = {};
  start();
}

Sequence GameFlowData::onlineCountdown() {
  for (;;) {
    co_await nextFrame();
    const double left = onlineDeadline_ - Clock::of(engine_).runningSeconds();
    // Time left is recomputed from the fixed deadline, so frame lengths add no drift. Rounding up
    // shows 59.3 as 60 and reaches 0 only at the deadline.
    onlineTimePlay = left > 0 ? static_cast<int>(std::ceil(left)) : 0;
    if (left <= 0) {
      // The record is fetched at completion, not held across frames; without one the countdown
      // ends with nothing marked done.
      if (auto* r = record()) r->ZOR_SetMissionDone(DailyMissionType::Online, 1);
      co_return;
    }
  }
}

Sequence GameFlowData::everyFrame() {
  for (;;) {
    co_await nextFrame();
    refreshAchievementFlag();
  }
}

}  // namespace rf
