// Texts the player's progress is read back from: an achievement's stored progress, the
// daily routine's processed day, the achievements content file and the name lists file.
// The first byte picks the reader, the rest is the text. What a parse keeps must be within
// the bounds its reader promises and write out as text that parses back the same.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "fuzz/fuzz_support.h"
#include "game/daily/daily_reward.h"
#include "game/gameplay/game_achievement.h"
#include "game/services/help.h"

namespace {

std::filesystem::path written(const std::string& name, std::string_view text) {
  static const std::filesystem::path folder = rf::fuzz::tempFolder("progress");
  const std::filesystem::path file = folder / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (rf::fuzz::silenceLog(), true);
  (void)quiet;
  if (size < 1) return 0;
  const std::string_view text = rf::fuzz::text(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      const auto p = rf::GameAchievement::parseProgress(text);
      if (!p) break;
      if (p->amount < 0 || p->state < 0 || p->state > 2 || p->rewardsTaken < 0) std::abort();
      if (rf::GameAchievement::parseProgress(rf::GameAchievement::formatProgress(*p)) != p) std::abort();
      break;
    }
    case 1: {
      const auto d = rf::DailyProcessed::parse(std::string(text));
      if (!d) break;
      if (d->order < 0 || d->order > 6 || d->rate < 2 || d->rate > 5) std::abort();
      const auto again = rf::DailyProcessed::parse(d->text());
      if (!again || again->text() != d->text()) std::abort();
      (void)d->dayNumber();
      break;
    }
    case 2: {
      std::vector<std::string> errors;
      const std::vector<rf::GameAchievement> pool = rf::loadAchievementFile(written("achievements.json", text), errors);
      (void)pool;
      break;
    }
    default: {
      const rf::NameLists lists = rf::NameLists::load(written("names.json", text));
      rf::Random random(size);
      for (int type = 0; type <= 4; ++type)
        if (rf::GiveAName(type, random, lists).empty()) std::abort();
      break;
    }
  }
  return 0;
}
