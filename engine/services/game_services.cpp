/*
 * Answers game service requests at once, from memory and two JSON files in the data folder. Each
 * file is read on first use, boards through board() and achievements through
 * unlockedAchievements(), and rewritten whole when a best score rises or a new id is unlocked.
 * Sign-in gates the requests: while signed out, score reports and unlocks answer false and
 * loadScores gives an empty list.
 */
#include "engine/services/game_services.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace rf {

namespace {

/// FNV-1a: the same board id gives the same synthetic scores on every machine.
uint64_t hashOf(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  // Bytes are read as unsigned so that ids beyond ASCII hash alike whether or not char is signed.
  // The product wraps modulo 2^64, which is well defined for unsigned types.
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

LocalGameServices::LocalGameServices(DataFolder& folder, int syntheticPlayers)
    : folder_(folder), synthetic_(syntheticPlayers) {}

void LocalGameServices::authenticate(Done done) {
  bool ok = true;
  if (!signIns_.empty()) {
    ok = signIns_.front();
    signIns_.pop_front();
  }
  // A scripted failure also signs out a player who was signed in. The flag is set before the
  // callback, so `done` sees the new state.
  signedIn_ = ok;
  if (done) done(ok);
}

bool LocalGameServices::userPicture(UserPicture& out) const {
  if (!signedIn_ || !pictureAvailable_) return false;
  constexpr int kSide = 96;
  constexpr float c = kSide / 2.0f;
  out.width = out.height = kSide;
  out.rgba.assign(static_cast<size_t>(kSide) * kSide * 4, 0);
  auto within = [](float x, float y, float cx, float cy, float r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
  };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Testing pixel centres keeps the circles symmetric about c = 48. The ring runs from radius
      // 38.4 to 46.08; the shoulders' circle is centred at y = 99.84, below the picture, so only
      // its top, from about y = 63, shows.
      const float fx = x + 0.5f, fy = y + 0.5f;
      uint8_t* p = &out.rgba[(static_cast<size_t>(y) * kSide + x) * 4];
      auto paint = [p](uint8_t r, uint8_t g, uint8_t b) { p[0] = r, p[1] = g, p[2] = b, p[3] = 255; };
      // A head and shoulders on sky blue, inside a dark ring; transparent outside.
      if (!within(fx, fy, c, c, kSide * 0.48f)) continue;
      if (!within(fx, fy, c, c, kSide * 0.40f))
        paint(38, 40, 52);
      else if (within(fx, fy, c, kSide * 0.40f, kSide * 0.17f) || within(fx, fy, c, kSide * 1.04f, kSide * 0.38f))
        paint(242, 146, 48);
      else
        paint(96, 168, 226);
    }
  return true;
}

std::map<std::string, int64_t>& LocalGameServices::board(const std::string& boardId) {
  if (!loaded_) {
    // Set before reading, so the file is tried once even when it is missing or damaged.
    loaded_ = true;
    DataFolder::ReadResult r = folder_.read(kFile);
    if (r.ok()) {
      nlohmann::json j = nlohmann::json::parse(r.data, nullptr, false);
      if (j.is_object()) {
        for (const auto& [id, rows] : j.items()) {
          if (!rows.is_object()) continue;
          for (const auto& [user, value] : rows.items())
            if (value.is_number_integer()) boards_[id][user] = value.get<int64_t>();
        }
      } else {
        folder_.quarantine(kFile, "not the local game services' boards");
      }
    }
  }
  // A board with rows from the file keeps them as they are; only a newly made one gets synthetic
  // players.
  auto [it, made] = boards_.try_emplace(boardId);
  if (made) {
    uint64_t h = hashOf(boardId);
    for (int i = 1; i <= synthetic_; ++i) {
      h = h * 6364136223846793005ull + 1442695040888963407ull;
      // Scores run from 500 to 20499: a shifted value of 45123 leaves 5123 and gives 5623. The
      // shift drops the low bits, the least random ones of this kind of generator.
      it->second["local-bot-" + std::to_string(i)] = static_cast<int64_t>(500 + (h >> 33) % 20000);
    }
  }
  return it->second;
}

void LocalGameServices::save() {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [id, rows] : boards_) j[id] = rows;
  folder_.writeText(kFile, j.dump());
}

void LocalGameServices::reportScore(const std::string& boardId, int64_t score, Done done) {
  ++reports_;
  if (!signedIn_) {
    if (done) done(false);
    return;
  }
  // A new row starts at 0, so a first score of 0 or less is answered true but causes no write.
  int64_t& best = board(boardId)[kLocalUser];
  if (score > best) {
    best = score;
    save();
  }
  if (done) done(true);
}

void LocalGameServices::loadScores(const std::string& boardId, Scores done) {
  std::vector<ScoreEntry> entries;
  if (signedIn_)
    for (const auto& [user, value] : board(boardId)) entries.push_back({user, value});
  // The map yields rows in id order, and the stable sort keeps that order among equal scores.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ScoreEntry& a, const ScoreEntry& b) { return a.value > b.value; });
  if (done) done(std::move(entries));
}

const std::set<std::string>& LocalGameServices::unlockedAchievements() {
  if (achievementsLoaded_) return achievements_;
  achievementsLoaded_ = true;
  DataFolder::ReadResult r = folder_.read(kAchievementsFile);
  if (!r.ok()) return achievements_;
  nlohmann::json j = nlohmann::json::parse(r.data, nullptr, false);
  // A missing "unlocked" member becomes null here and is quarantined like one of the wrong type.
  if (!j.is_object() || !j.value("unlocked", nlohmann::json()).is_array()) {
    folder_.quarantine(kAchievementsFile, "not the local game services' achievements");
    return achievements_;
  }
  for (const auto& id : j["unlocked"])
    if (id.is_string()) achievements_.insert(id.get<std::string>());
  return achievements_;
}

void LocalGameServices::unlockAchievement(const std::string& achievementId, Done done) {
  if (!signedIn_ || achievementId.empty()) {
    if (done) done(false);
    return;
  }
  // The stored ids must be in the set first; otherwise the write below would replace them with the
  // new one alone.
  unlockedAchievements();
  if (achievements_.insert(achievementId).second) {
    nlohmann::json j = {{"unlocked", achievements_}};
    if (!folder_.writeText(kAchievementsFile, j.dump())) {
      // Taken back so that a retry reaches the write again instead of finding the id present and
      // answering true.
      achievements_.erase(achievementId);
      if (done) done(false);
      return;
    }
  }
  if (done) done(true);
}

}  // namespace rf
