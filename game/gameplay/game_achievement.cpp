/*
 * Keeps one tiered achievement's progress as text in the player's store and moves it through its
 * states. Nothing is cached: the getters parse the text again on each call, and the setters read
 * it, change one part and write it back, so later steps of an operation see what earlier ones
 * stored. UpdateAchievement raises the amount and marks a reached tier, and TakeReward pays it and
 * moves on to the next. The loader at the end builds achievements from JSON and refuses entries
 * whose tiers these operations could not index.
 */
#include "game/gameplay/game_achievement.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/base/mission_types.h"
#include "game/gameplay/game_flow_data.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

// Succeeds only when the number uses up the whole text: "12" passes, while "12x", "+12", " 12" and
// a value too large for T fail. A failed parse may still have written to out, so callers must
// check the result first.
template <class T>
bool parseWhole(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

int64_t saturatingAdd(int64_t a, int64_t b) {
  // The limit is compared before adding, because overflow of a signed sum is undefined. Only a
  // positive b is guarded; the caller passes an amount already raised to at least 0.
  if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
  return a + b;
}

// An index outside the list is moved to its nearest end: in {10, 50, 200} index 7 reads 200 and
// index -1 reads 10.
int boundedAt(const std::vector<int>& values, int index) {
  if (values.empty()) return 0;
  return values[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(values.size()) - 1))];
}

}  // namespace

// --- stored text -------------------------------------------------------------------------------

std::optional<GameAchievement::Progress> GameAchievement::parseProgress(std::string_view text) {
  // Only the first two colons split the text, so a fourth part spoils the third: "12:1:0:5" leaves
  // "0:5", which parseWhole refuses. "12:1:0" gives amount 12, state 1 and no reward taken.
  const size_t a = text.find(':');
  if (a == std::string_view::npos) return std::nullopt;
  const size_t b = text.find(':', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  Progress p;
  if (!parseWhole(text.substr(0, a), p.amount) || !parseWhole(text.substr(a + 1, b - a - 1), p.state) ||
      !parseWhole(text.substr(b + 1), p.rewardsTaken))
    return std::nullopt;
  if (p.amount < 0 || p.state < 0 || p.state > 2 || p.rewardsTaken < 0) return std::nullopt;
  return p;
}

std::string GameAchievement::formatProgress(const Progress& p) {
  return std::to_string(p.amount) + ":" + std::to_string(p.state) + ":" + std::to_string(p.rewardsTaken);
}

PlayerPersistentData* GameAchievement::record() const {
  return engine ? PlayerPersistentData::instance(*engine) : PlayerPersistentData::instance();
}

GameAchievement::Progress GameAchievement::progress() const {
  const PlayerPersistentData* r = record();
  if (!r || achiePref.empty()) return {};
  const std::string text = r->store().getString(achiePref, "0:0:0");
  if (std::optional<Progress> p = parseProgress(text)) return *p;
  if (!reportedText_ || *reportedText_ != text) {
    reportedText_ = text;
    log::error("achievements: '{}' holds '{}', not amount:state:rewards; read as 0:0:0", achiePref, text);
  }
  return {};
}

void GameAchievement::write(const Progress& p) {
  PlayerPersistentData* r = record();
  if (!r || achiePref.empty()) {
    log::error("achievements: no player record or key for '{}'; progress not stored", achieName);
    return;
  }
  r->store().setString(achiePref, formatProgress(p));
}

void GameAchievement::setCurrentPlayingAmount(int64_t amount) {
  Progress p = progress();
  p.amount = std::max<int64_t>(0, amount);
  write(p);
}

void GameAchievement::setCurrentState(int state) {
  Progress p = progress();
  p.state = std::clamp(state, 0, 2);
  write(p);
}

// The stored count may exceed the configured tiers, so it is cut here on reading; the inner max
// keeps a negative maxRewardCount from producing a negative tier.
int GameAchievement::RewardCount() const { return std::min(progress().rewardsTaken, std::max(0, maxRewardCount)); }

void GameAchievement::setRewardCount(int count) {
  Progress p = progress();
  p.rewardsTaken = std::clamp(count, 0, std::max(0, maxRewardCount));
  write(p);
}

// --- operations --------------------------------------------------------------------------------

int GameAchievement::currentThreshold() const { return boundedAt(achieAmount, RewardCount()); }

int GameAchievement::currentReward() const { return boundedAt(achieReward, RewardCount()); }

bool GameAchievement::CheckAchievement() const {
  // Without thresholds currentThreshold gives 0, which any stored amount would reach, hence the
  // check for an empty list.
  return !achieAmount.empty() && currentPlayingAmount() >= currentThreshold();
}

void GameAchievement::UpdateAchievement(int64_t amount) {
  if (CurrentState() == 2) return;
  setCurrentPlayingAmount(saturatingAdd(currentPlayingAmount(), std::max<int64_t>(0, amount)));
  // Below the threshold the stored state stays as it is; this path does not write a 0.
  if (!CheckAchievement()) return;
  setCurrentState(1);
  if (GameFlowData* pool = engine ? GameFlowData::instance(*engine) : GameFlowData::instance())
    pool->GetAchieNotification();
}

void GameAchievement::TakeReward() {
  // Example with thresholds {10, 50, 200}, rewards {100, 300, 500}, two tiers and amount 60 in
  // state 1: the first call pays 100 and stays in state 1, since 60 also reaches 50; the second
  // pays 300 and ends in state 2. The third entry is never paid.
  if (CurrentState() != 1 || IsMaxReward()) {
    log::info("achievements: '{}' has no reward waiting (state {}, tier {} of {})", achieName, CurrentState(),
              RewardCount(), maxRewardCount);
    return;
  }
  PlayerPersistentData* r = record();
  if (!r) return;
  // The tier, its coins and the next state go together: a failed write leaves the tier
  // waiting instead of paid twice or lost.
  PlayerPersistentData::Batch batch(*r);
  const int taken = RewardCount() + 1;
  setRewardCount(taken);
  // setRewardCount has already moved the current tier on, so the paid reward is found at taken -
  // 1; currentReward would now give the next tier's. CheckAchievement below relies on that same
  // move to compare with the next threshold.
  r->addCoin(boundedAt(achieReward, taken - 1));
  if (taken >= maxRewardCount)
    setCurrentState(2);
  else
    setCurrentState(CheckAchievement() ? 1 : 0);
  if (!batch.commit()) log::error("achievements: the reward of '{}' could not be stored", achieName);
}

// --- texts -------------------------------------------------------------------------------------

std::string_view GameAchievement::descriptionKey(int id) {
  switch (id) {
    case kAchieveCompleteDismount: return "completedismount";
    case kAchieveScorePoints: return "scorepoints";
    case kAchieveBreakBones: return "breakbonetimes";
    case kAchieveDismemberParts: return "dismemberparts";
    case kAchieveAirSeconds: return "onairfor";
    case kAchieveFlips: return "doflips";
    case kAchieveBreakVehicleParts: return "breakvehicleparts";
    case kAchieveEarnCoins: return "earncoins";
    case kAchieveWatchVideos: return "watchvideostime";
    default: return {};
  }
}

std::string GameAchievement::achieDesc() const {
  const std::string_view key = descriptionKey(achieID);
  if (key.empty()) return "Test Description";
  const GameFlowData* data = engine ? GameFlowData::instance(*engine) : GameFlowData::instance();
  return data ? data->text(key) : std::string();
}

std::string GameAchievement::detailDesc() const {
  // A plain replacement: a pack text with stray braces must not stop the panel.
  std::string text = achieDesc();
  const std::string threshold = std::to_string(currentThreshold());
  // The search resumes behind the inserted number, so replaced text is not scanned again. With
  // threshold 20, "Do {0} flips" becomes "Do 20 flips", and each further "{0}" is filled too.
  for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + threshold.size()))
    text.replace(at, 3, threshold);
  return text;
}

// --- content -----------------------------------------------------------------------------------

std::vector<GameAchievement> loadAchievementFile(const std::filesystem::path& file, std::vector<std::string>& errors) {
  std::vector<GameAchievement> out;
  auto problem = [&](std::string line) {
    log::error("{}", line);
    errors.push_back(std::move(line));
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem(file.string() + ": cannot open the achievements");
    return out;
  }
  // With exceptions turned off, a syntax error yields a discarded value, which is not an object
  // and so ends in the same message as a wrong top level.
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object() || !j.contains("Items") || !j["Items"].is_array()) {
    problem(file.string() + ": not an object with an array Items");
    return out;
  }
  static const std::set<std::string> kMembers = {"achieName",   "achieID",   "achieAmount",
                                                 "achieReward", "achiePref", "maxRewardCount"};
  // Keys of entries read so far. Two achievements sharing a key would overwrite each other's
  // progress in the store.
  std::set<std::string> keys;
  const auto& items = j["Items"];
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string where = file.string() + ": /Items/" + std::to_string(i);
    const auto& e = items[i];
    if (!e.is_object()) {
      problem(where + ": not an object");
      continue;
    }
    std::string bad;
    for (auto it = e.begin(); it != e.end(); ++it)
      if (!kMembers.count(it.key())) bad = "unknown member " + it.key();
    for (const std::string& m : kMembers)
      if (bad.empty() && !e.contains(m)) bad = "missing member " + m;
    // Values are compared as 64-bit numbers first, so one that does not fit an int is refused
    // instead of being cut when the vector is read.
    auto intArray = [](const nlohmann::json& a) {
      if (!a.is_array()) return false;
      for (const auto& v : a)
        if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int>::min() ||
            v.get<int64_t>() > std::numeric_limits<int>::max())
          return false;
      return true;
    };
    // Types are looked at only once all members are known to exist: indexing a const JSON object
    // with a missing key is undefined.
    if (bad.empty() && (!e["achieName"].is_string() || !e["achiePref"].is_string() ||
                        !e["achieID"].is_number_integer() || !e["maxRewardCount"].is_number_integer() ||
                        !intArray(e["achieAmount"]) || !intArray(e["achieReward"])))
      bad = "a member of the wrong type";
    GameAchievement a;
    if (bad.empty()) {
      a.achieName = e["achieName"].get<std::string>();
      a.achieID = e["achieID"].get<int>();
      a.achieAmount = e["achieAmount"].get<std::vector<int>>();
      a.achieReward = e["achieReward"].get<std::vector<int>>();
      a.achiePref = e["achiePref"].get<std::string>();
      a.maxRewardCount = e["maxRewardCount"].get<int>();
      const size_t tiers = a.maxRewardCount < 1 ? 0 : static_cast<size_t>(a.maxRewardCount);
      if (tiers == 0)
        bad = "maxRewardCount below 1";
      else if (a.achieAmount.size() < tiers + 1 || a.achieReward.size() < tiers + 1)
        bad = "achieAmount and achieReward need maxRewardCount + 1 entries";
      else if (a.achiePref.empty() || !keys.insert(a.achiePref).second)
        bad = "achiePref empty or used twice";
      // Only the tiers that can be paid are checked, not the extra closing entry: with two tiers
      // {10, 50, 50} passes and {10, 10, 50} is refused.
      for (size_t t = 0; bad.empty() && t < tiers; ++t) {
        if (a.achieAmount[t] < 1 || (t > 0 && a.achieAmount[t] <= a.achieAmount[t - 1]))
          bad = "thresholds must be positive and rise tier by tier";
        else if (a.achieReward[t] < 0)
          bad = "a negative reward";
      }
    }
    if (!bad.empty()) {
      problem(where + ": " + bad + "; left out");
      continue;
    }
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace rf
