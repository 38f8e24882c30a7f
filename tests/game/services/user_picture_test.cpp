// The signed-in player's picture: asked again every half second until found, cut to its
// top-left 96 x 96; the local provider draws one for its signed-in player.

#include "game/services/user_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "game/startup/game_bootstrap.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

/// A picture that arrives after some asks; each pixel says where it is (x, y, 7, 255).
struct LatePicture : LocalGameServices {
  using LocalGameServices::LocalGameServices;
  bool userPicture(UserPicture& out) const override {
    ++asked;
    // The first missesBefore asks fail: with 2, the third is the first to succeed.
    if (asked <= missesBefore) return false;
    out.width = width;
    out.height = height;
    out.rgba.clear();
    // Coordinates fit in a byte as long as both sides are at most 256; the default picture is 200
    // x 150.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.rgba.insert(out.rgba.end(), {uint8_t(x), uint8_t(y), 7, 255});
    return true;
  }
  int missesBefore = 0, width = 200, height = 150;
  // Mutable because userPicture() is const and still has to count.
  mutable int asked = 0;
};

struct PictureTest : ::testing::Test {
  testing::TempDir dir;
  DataFolder folder{dir.path()};
};

TEST_F(PictureTest, AskedAgainEveryHalfSecondUntilFoundThenCutTo96) {
  LatePicture services(folder);
  services.authenticate({});
  services.missesBefore = 2;
  testing::LogCapture log;
  GameServicesInfo info(services);
  // The first ask happens at once, without waiting for an update.
  info.GetGameServicesInfo();
  EXPECT_EQ(info.attempts(), 1);
  info.update(0.4f);
  EXPECT_EQ(info.attempts(), 1) << "half a second between asks";
  info.update(0.1f);
  EXPECT_EQ(info.attempts(), 2);
  EXPECT_FALSE(info.avatar());
  info.update(0.5f);
  ASSERT_TRUE(info.avatar());
  EXPECT_EQ(info.attempts(), 3);
  // Five more seconds would mean ten more asks if finding the picture did not end them.
  for (int i = 0; i < 10; ++i) info.update(0.5f);
  EXPECT_EQ(info.attempts(), 3) << "found: no more asks";

  const UserPicture& a = *info.avatar();
  EXPECT_EQ(a.width, 96);
  EXPECT_EQ(a.height, 96);
  ASSERT_EQ(a.rgba.size(), 96u * 96 * 4);
  struct Px {
    int x, y;
  } corners[] = {{0, 0}, {95, 0}, {0, 95}, {95, 95}, {40, 61}};
  // The colours hold source coordinates, so the corners tell a cut from other results: scaling 200
  // x 150 down would put larger values at the far edges, and copying the first bytes without
  // skipping the rest of each source row would shift the rows.
  for (const Px& p : corners) {
    // Rows are 96 pixels of 4 bytes, so (40, 61) starts at (61 x 96 + 40) x 4 = 23584.
    const uint8_t* got = &a.rgba[(static_cast<size_t>(p.y) * 96 + p.x) * 4];
    EXPECT_EQ(got[0], p.x) << p.x << "," << p.y;
    EXPECT_EQ(got[1], p.y) << p.x << "," << p.y;
  }
  // Two asks failed, yet the miss is logged once.
  EXPECT_EQ(log.count("Avatar Not Found, Local player, local-player"), 1) << log.text();
  EXPECT_EQ(log.count("Avatar Found, Local player, local-player"), 1) << log.text();
}

TEST_F(PictureTest, ASmallOrBrokenPictureIsKeptWholeOrRefused) {
  LatePicture small(folder);
  small.authenticate({});
  small.width = 40;
  small.height = 30;
  GameServicesInfo info(small);
  info.GetGameServicesInfo();
  ASSERT_TRUE(info.avatar());
  EXPECT_EQ(info.avatar()->width, 40);
  EXPECT_EQ(info.avatar()->height, 30);

  LatePicture broken(folder);
  broken.authenticate({});
  // The provider still returns true here, with no pixels, so the size has to be checked as well as
  // the answer.
  broken.width = 0;
  GameServicesInfo none(broken);
  none.GetGameServicesInfo();
  EXPECT_FALSE(none.avatar()) << "an empty picture is not a picture";
}

TEST_F(PictureTest, TheLocalProviderDrawsOneForItsSignedInPlayerOnly) {
  LocalGameServices services(folder);
  UserPicture p;
  EXPECT_FALSE(services.userPicture(p)) << "nobody signed in";
  services.authenticate({});
  ASSERT_TRUE(services.userPicture(p));
  // A drawing exactly as large as the cut loses nothing to it.
  ASSERT_EQ(p.width, GameServicesInfo::kSide) << "the whole picture is kept";
  ASSERT_EQ(p.height, GameServicesInfo::kSide);
  auto at = [&p](int x, int y) {
    const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    // Widened to int so that a failed comparison prints numbers instead of characters.
    return std::vector<int>(px, px + 4);
  };
  EXPECT_EQ(at(48, 38), (std::vector<int>{242, 146, 48, 255})) << "the head";
  EXPECT_EQ(at(20, 48), (std::vector<int>{96, 168, 226, 255})) << "the sky behind it";
  EXPECT_EQ(at(48, 2), (std::vector<int>{38, 40, 52, 255})) << "the ring";
  EXPECT_EQ(at(0, 0)[3], 0) << "transparent corner";
  services.scriptPicture(false);
  EXPECT_FALSE(services.userPicture(p));
}

TEST(PictureStartTest, TheGameAsksForThePictureOnceTheLocalPlayerSignedIn) {
  testing::TempDir dir;
  // The settings must be on disk before the game is constructed.
  DataFolder(dir.path()).writeText("settings.json", R"({"providers": {"gameServices": "local"}})");
  GameBootstrapOptions o;
  o.dataDir = dir.path();
  GameBootstrap game(o);
  GameServicesInfo* info = game.engine().get<GameServicesInfo>();
  ASSERT_NE(info, nullptr);
  // No frame has run since construction, so start-up itself must have signed the player in and
  // asked for the picture.
  ASSERT_TRUE(info->avatar());
  EXPECT_EQ(info->avatar()->width, 96);
}

}  // namespace
}  // namespace rf
