// The heroes' powers in whole dismounts on every shipped level: pressed one second after
// the launch, each power changes how the dismount goes, compared with the same hero, seed
// and power left unpressed.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless_dismount.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

struct PowerCase {
  int level, doll;
};
void PrintTo(const PowerCase& c, std::ostream* os) { *os << "level " << c.level << " hero " << c.doll; }

class HeroPowerOnTheCourse : public ::testing::TestWithParam<PowerCase> {};

TEST_P(HeroPowerOnTheCourse, APressOneSecondAfterTheLaunchChangesTheOutcome) {
  const PowerCase& c = GetParam();
  testing::TempDir dir;
  auto play = [&](std::optional<float> pressAt) {
    DismountRequest r;
    r.level = c.level;
    r.doll = c.doll;
    r.power = 1;
    r.seed = 1;
    r.dataDir = dir.path();
    r.save = false;
    r.powerAt = pressAt;
    DismountError error;
    auto result = runHeadlessDismount(r, error);
    EXPECT_TRUE(result) << error.message;
    return result;
  };
  auto unpressed = play(std::nullopt);
  auto pressed = play(1.0f);
  ASSERT_TRUE(unpressed && pressed);
  EXPECT_EQ(pressed->endedBy, "countdown");
  // The JSON line holds every measured outcome; the request part of it is the same.
  EXPECT_NE(pressed->toJson(), unpressed->toJson()) << "the press changed nothing";
  EXPECT_NE(pressed->totalScore, unpressed->totalScore);
}

std::vector<PowerCase> everyHeroOnEveryLevel() {
  std::vector<PowerCase> cases;
  for (int level = 0; level <= 4; ++level)
    for (int doll : {1, 2, 3, 5, 6}) cases.push_back({level, doll});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, HeroPowerOnTheCourse, ::testing::ValuesIn(everyHeroOnEveryLevel()),
                         [](const ::testing::TestParamInfo<PowerCase>& i) {
                           return "level" + std::to_string(i.param.level) + "hero" + std::to_string(i.param.doll);
                         });

}  // namespace
}  // namespace rf
