// The title's skeleton: the entrance's staggered drop, the idle wave, the clip order and the
// fixed step that ignores the time scale.

#include "game/menu/menu_logo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/ui/widgets.h"
#include "tests/game/menu/menu_fixture.h"

namespace rf::testing {
namespace {

using S = LogoSkeleton;

TEST(LogoSkeletonTest, TheEntranceDropsTheLettersOneAfterAnotherAndLandsThem) {
  struct Case {
    float time;
    int letter;
    float offsetY, scale;
  } cases[] = {
      {0, 0, -S::kDrop, 0.4f},     // every letter starts high and small
      {0.5f, 6, -S::kDrop, 0.4f},  // the last one starts 6 x 0.12 = 0.72 s late
      {0.12f, 1, -S::kDrop, 0.4f},
      {0.6f, 0, 0, 1},  // 0.6 s of fall: landed
      {S::kEntranceSeconds, 6, 0, 1},
  };
  for (const Case& c : cases) {
    const LetterPose p = S::pose(S::kEntrance, c.time, c.letter, 7);
    EXPECT_NEAR(p.offset.y, c.offsetY, 1e-3f) << c.time << " s, letter " << c.letter;
    EXPECT_NEAR(p.scale, c.scale, 1e-4f) << c.time << " s, letter " << c.letter;
  }
  // Landing overshoots: late in the fall a letter is a little below its place.
  EXPECT_GT(S::pose(S::kEntrance, 0.45f, 0, 7).offset.y, 0);
  // Falling letters lean, alternately; landed ones stand straight.
  EXPECT_LT(S::pose(S::kEntrance, 0.1f, 0, 7).rotation, 0);
  EXPECT_GT(S::pose(S::kEntrance, 0.2f, 1, 7).rotation, 0);
  EXPECT_FLOAT_EQ(S::pose(S::kEntrance, 1, 0, 7).rotation, 0);
}

TEST(LogoSkeletonTest, TheIdleWaveRepeatsAndRunsThroughTheLetters) {
  for (int letter = 0; letter < 7; ++letter) {
    const LetterPose a = S::pose(S::kIdle, 0.3f, letter, 7), b = S::pose(S::kIdle, 0.3f + S::kIdlePeriod, letter, 7);
    EXPECT_NEAR(a.offset.y, b.offset.y, 1e-3f);
    EXPECT_NEAR(a.rotation, b.rotation, 1e-3f);
    EXPECT_LE(std::fabs(a.offset.y), 10.0f);
  }
  // One letter later in the word is where its left neighbour was a seventh of a period ago.
  const LetterPose now = S::pose(S::kIdle, 1, 3, 7);
  const LetterPose before = S::pose(S::kIdle, 1 - S::kIdlePeriod / 7, 2, 7);
  EXPECT_NEAR(now.offset.y, before.offset.y, 1e-3f);
  EXPECT_NE(S::pose(S::kIdle, 1, 3, 7).offset.y, S::pose(S::kIdle, 1, 2, 7).offset.y);
  // An unknown clip rests.
  const LetterPose rest = S::pose("dance", 0.7f, 2, 7);
  EXPECT_EQ(rest.offset.y, 0);
  EXPECT_EQ(rest.scale, 1);
}

struct LogoTest : ::testing::Test {
  LogoTest() {
    GameObject& obj = engine.scene().createObject("logo");
    logo = &installMenuLogo(obj, root);
    skeleton = logo->skeleton.get();
  }
  ui::Widget* letter(int i) { return root.find("logoLetter" + std::to_string(i)); }
  Engine engine{EngineConfig{2}};
  HeadlessLoop loop{engine};
  ui::Widget root;
  ZOR_Logo* logo = nullptr;
  LogoAnimation* skeleton = nullptr;
};

TEST_F(LogoTest, TheEntranceOnceThenTheIdleClipLoopingAfterItsLength) {
  ASSERT_EQ(skeleton->letters.size(), 7u);
  loop.frame();
  EXPECT_EQ(skeleton->clip(), S::kEntrance);
  EXPECT_FALSE(skeleton->looping());
  loop.advance(1.55);
  EXPECT_EQ(skeleton->clip(), S::kEntrance);
  loop.advance(0.15);
  EXPECT_EQ(skeleton->clip(), S::kIdle);
  EXPECT_TRUE(skeleton->looping());

  // Run again half-way: the old wait is stopped, so the idle clip waits its full time again.
  logo->RunAnim();
  loop.advance(1.0);
  EXPECT_EQ(skeleton->clip(), S::kEntrance);
  loop.advance(0.7);
  EXPECT_EQ(skeleton->clip(), S::kIdle);
}

TEST_F(LogoTest, TheSkeletonStepsAFixedTimeEveryFrameWhateverTheTimeScale) {
  loop.frame();
  const float rest = letter(6)->position().y - LogoSkeleton::pose(S::kEntrance, skeleton->clipTime(), 6, 7).offset.y;
  for (float scale : {1.0f, 0.1f, 0.0f}) {
    engine.time().setTimeScale(scale);
    const float before = skeleton->clipTime();
    for (int i = 0; i < 5; ++i) loop.frame();
    EXPECT_NEAR(skeleton->clipTime() - before, 5 * LogoAnimation::kStep, 1e-5f) << "time scale " << scale;
  }
  // The widgets carry the pose of the clip time, around their rest places.
  const float t = skeleton->clipTime();
  EXPECT_NEAR(letter(6)->position().y, rest + LogoSkeleton::pose(S::kEntrance, t, 6, 7).offset.y, 1e-3f);
  EXPECT_NEAR(letter(6)->scale().x, LogoSkeleton::pose(S::kEntrance, t, 6, 7).scale, 1e-4f);
  // The entrance holds its last pose: everything landed.
  for (int i = 0; i < 200; ++i) loop.frame();
  EXPECT_NEAR(letter(6)->position().y, rest, 1e-3f);
}

TEST_F(MenuTest, TheMenuTitleIsTheSkeletonOfItsLetters) {
  openMenu();
  std::string word;
  for (int i = 0; i < 7; ++i) word += text("logoLetter" + std::to_string(i));
  EXPECT_EQ(word, "RAGFALL");
  // High up as the menu opens, landed a second later, waving after the entrance.
  auto y = [this](int i) { return ui.find("logoLetter" + std::to_string(i))->position().y; };
  const float start = y(6);
  frames(72);
  EXPECT_GT(y(6) - start, 200);
  frames(72);
  EXPECT_GT(std::fabs(y(0) - y(3)), 1);
}

}  // namespace
}  // namespace rf::testing
