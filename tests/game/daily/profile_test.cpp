// The profile (name, avatars and frames with their missions, buying, preview and save) and
// the ranking over the cached main board.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/runtime_images.h"
#include "engine/ui/text_input.h"
#include "game/daily/daily_common.h"
#include "game/gameplay/game_flow_data.h"
#include "game/services/game_services_bridge.h"
#include "game/services/local_boards.h"
#include "game/services/user_picture.h"
#include "tests/game/daily/daily_fixture.h"

namespace rf::testing {
namespace {

// Checks how a typed display name is cleaned, then drives the profile and rank panels in the real
// menu. The fixtures build on each other: the profile one runs with the local game services, a
// variant of it has none, and the rank one adds a cached board. Avatars and frames go from running
// to reached to taken, and the tests follow that state through the panel's button and the stored
// values. Scores are written to the board before the rank panel opens, and what the panel finds
// there feeds the frames shown in the profile.
struct NameCase {
  std::string typed, stored;
};

TEST(DisplayName, IsTrimmedCutToTwentyCharactersAndFreeOfControls) {
  // The cut counts characters, so twenty umlauts stay although they take forty bytes. Spaces are
  // trimmed after the cut as well: the first twenty characters of "nineteen characters x" end in a
  // space, which leaves nineteen. The text with a zero byte is given its length, as a plain
  // literal would end at that byte.
  const NameCase cases[] = {
      {"  Ann  ", "Ann"},
      {"Ann\tLee\n", "AnnLee"},
      {"\x1b[2Jboom", "[2Jboom"},
      {std::string("a\0b", 3), "ab"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
      {"ÄÖÜäöüßÄÖÜäöüßÄÖÜäöüßxyz", "ÄÖÜäöüßÄÖÜäöüßÄÖÜäöü"},  // characters, not bytes
      {"日本語の名前", "日本語の名前"},
      {"bad\xff\xfe utf8", "bad utf8"},
      {"\xe6\x97", ""},                          // a cut-off character
      {"\xc2\x85next", "next"},                  // a C1 control
      {"../../etc/passwd", "../../etc/passwd"},  // only text: never a path
      {"   ", ""},
      {"nineteen characters x", "nineteen characters"},  // cut, then no space left at the end
  };
  for (const NameCase& c : cases) EXPECT_EQ(cleanDisplayName(c.typed), c.stored) << c.typed;
}

// The base of the profile tests. It uses the local game services unless told otherwise, so that
// there is a signed-in player with a picture.
class ProfileTest : public DailyTest {
 protected:
  explicit ProfileTest(const std::string& gameServices = "local") : DailyTest(gameServices) {}
  void openProfile() {
    openMenu();
    // The waiting calendar reward is collected first, which may add coins. Tests about prices
    // therefore set the balance after this call.
    if (calendar().pending()) {
      ASSERT_TRUE(tap("dailyCollectButton"));
    }
    openPanel("profileButton");
  }
};

TEST_F(ProfileTest, APlayAvatarIsReadyAfterTenDismountsAndOwnedOnceClaimed) {
  // Despite its name the call adds to the progress: nine calls with 1 make 9, one short of the 10
  // this avatar asks for.
  for (int i = 0; i < 9; ++i) player().ZOR_SetAMissionProgressCount(AvatarMissionType::Play, 1, 3);
  openProfile();
  UserInfoItem* avatar = profile().avatarItem(3);
  ASSERT_TRUE(avatar);
  profile().OnSelectButton(*avatar);
  EXPECT_EQ(text("profileCollectButton_label"), "9/10");
  // The claim is called directly to show that 9 of 10 changes nothing.
  profile().OnClaimButton();
  EXPECT_EQ(player().ZOR_GetAMissionDone(AvatarMissionType::Play, 3), kMissionRunning);

  player().ZOR_SetAMissionProgressCount(AvatarMissionType::Play, 1, 3);
  // The tenth play is stored while the panel is open, so the panel is closed and opened again to
  // bring the avatar up to date.
  ASSERT_TRUE(tap("profileCloseButton"));
  openPanel("profileButton");
  profile().OnSelectButton(*profile().avatarItem(3));
  EXPECT_EQ(text("profileCollectButton_label"), "Collect");
  ASSERT_TRUE(tap("profileCollectButton"));
  EXPECT_EQ(player().ZOR_GetAMissionDone(AvatarMissionType::Play, 3), kMissionTaken);
  EXPECT_EQ(text("profileCollectButton_label"), "Collected");
  EXPECT_FALSE(profile().avatarItem(3)->widgets().lockOverlay->visible());
}

TEST_F(ProfileTest, ALockedAvatarIsPreviewedButNotSaved) {
  openProfile();
  profile().OnSelectButton(*profile().avatarItem(8));
  // The preview follows the selection even for a locked avatar. Saving then closes the panel but
  // keeps the stored avatar 0.
  EXPECT_EQ(profile().widgets.avatarPreview->sprite, "avatar8");
  ASSERT_TRUE(tap("profileSaveButton"));
  EXPECT_EQ(player().AvatarId(), 0);
  EXPECT_FALSE(profile().shown());

  openPanel("profileButton");
  profile().OnSelectButton(*profile().avatarItem(1));  // a free one
  ASSERT_TRUE(tap("profileSaveButton"));
  EXPECT_EQ(player().AvatarId(), 1);
  EXPECT_EQ(rank().widgets.avatarButtonPicture->sprite, "avatar1") << "the menu shows the saved avatar";
}

TEST_F(ProfileTest, ACoinAvatarIsBoughtOnceAndOnlyWithEnoughCoins) {
  openProfile();
  int id = -1;
  for (int i = 0; i < static_cast<int>(dailyContent().amList.size()); ++i)
    if (dailyContent().amList[i].amType == AvatarMissionType::Coin && dailyContent().amList[i].require == 5000) id = i;
  ASSERT_GE(id, 0);
  // One coin short of the price. The refused purchase leaves the alert open, so the next tap on
  // Yes works without selecting the avatar again.
  player().setCoin(4999);
  profile().OnSelectButton(*profile().avatarItem(id));
  EXPECT_EQ(text("profileCollectButton_label"), "Buy");
  ASSERT_TRUE(tap("profileCollectButton"));
  ASSERT_TRUE(shown("profileBuyAlert"));
  EXPECT_EQ(text("profileBuyPrice"), "5000");
  ASSERT_TRUE(tap("profileBuyYes"));
  EXPECT_EQ(player().Coin(), 4999);
  EXPECT_EQ(player().ZOR_GetAMissionDone(AvatarMissionType::Coin, id), kMissionRunning);

  player().setCoin(12000);
  ASSERT_TRUE(tap("profileBuyYes"));
  EXPECT_EQ(player().Coin(), 7000);
  EXPECT_EQ(player().ZOR_GetAMissionDone(AvatarMissionType::Coin, id), kMissionTaken);
  EXPECT_FALSE(shown("profileBuyAlert"));
  // These calls go past the hidden buttons. The avatar is already taken, so neither a purchase
  // without the alert nor one with the alert forced open may cost another 5000.
  profile().OnBuyButton();
  profile().ShowAlertPanel();
  profile().OnBuyButton();
  EXPECT_EQ(player().Coin(), 7000) << "an owned avatar is not bought again";

  // The buy follows the avatar being looked at: another one's price is asked for it.
  player().setCoin(50000);
  // Any other coin avatar priced within the 50000 will do. The expected balance is worked out from
  // its own price, which shows that the earlier avatar's 5000 is no longer used.
  int other = -1;
  for (int i = 0; i < static_cast<int>(dailyContent().amList.size()); ++i)
    if (dailyContent().amList[i].amType == AvatarMissionType::Coin && i != id &&
        dailyContent().amList[i].require <= 50000)
      other = i;
  ASSERT_GE(other, 0);
  profile().OnSelectButton(*profile().avatarItem(other));
  profile().OnClaimButton();
  ASSERT_TRUE(tap("profileBuyYes"));
  EXPECT_EQ(player().Coin(), 50000 - dailyContent().amList[other].require);
  EXPECT_EQ(player().ZOR_GetAMissionDone(AvatarMissionType::Coin, other), kMissionTaken);
}

TEST_F(ProfileTest, TheFirstNameChangeIsFreeTheNextNeedsAVideo) {
  openProfile();
  openPanel("nameEditButton");
  EXPECT_FALSE(shown("nameVideoIcon"));
  // The bell character is dropped and the outer spaces are trimmed, but the spaces between the
  // words stay.
  daily().nameInput->setText("  Zed\x07 the Bold  ");
  ASSERT_TRUE(tap("nameConfirmButton"));
  EXPECT_EQ(player().UserDisplayName(), "Zed the Bold");
  EXPECT_EQ(text("profileName"), "Zed the Bold");
  EXPECT_EQ(text("profileButtonName"), "Zed the Bold");

  openPanel("nameEditButton");
  EXPECT_TRUE(shown("nameVideoIcon"));
  daily().nameInput->setText("Second");
  nextVideo(false);
  ASSERT_TRUE(tap("nameConfirmButton"));
  EXPECT_EQ(player().UserDisplayName(), "Zed the Bold") << "a video broken off leaves the name";
  nextVideo(true);
  ASSERT_TRUE(tap("nameConfirmButton"));
  EXPECT_EQ(player().UserDisplayName(), "Second");
}

TEST_F(ProfileTest, TheSignedInPlayersPictureSitsOnTheAvatarCornerWhichKeepsTheChosenAvatar) {
  player().setAvatarId(2);
  openProfile();
  ASSERT_TRUE(shown("profileServicePicture"));
  EXPECT_EQ(profile().widgets.servicePicture->sprite, GameServicesInfo::kSpriteName);
  EXPECT_EQ(profile().widgets.avatarPreview->sprite, "avatar2") << "the chosen avatar stays in the preview";
  const ui::RuntimeImages::Picture* picture = ui::RuntimeImages::of(game.engine()).find(GameServicesInfo::kSpriteName);
  ASSERT_NE(picture, nullptr) << "the badge names a picture the window can upload";
  ASSERT_EQ(picture->width, GameServicesInfo::kSide);
  ASSERT_EQ(picture->height, GameServicesInfo::kSide);
  // The local provider's picture, whole: a warm head in the middle of its upper half.
  const uint8_t* head = &picture->rgba[(38 * static_cast<size_t>(picture->width) + 48) * 4];
  // The pixel is at row 38 and column 48, with four bytes each for red, green, blue and alpha. A
  // picture stored upside down or in another byte order would give other numbers here.
  EXPECT_EQ(std::vector<int>(head, head + 4), (std::vector<int>{242, 146, 48, 255}));

  // The version of the runtime images must be the same after reopening, or the window would load
  // an unchanged picture again.
  const uint64_t version = ui::RuntimeImages::of(game.engine()).version();
  ASSERT_TRUE(tap("profileCloseButton"));
  openPanel("profileButton");
  EXPECT_TRUE(shown("profileServicePicture")) << "shown again on reopening";
  EXPECT_EQ(ui::RuntimeImages::of(game.engine()).version(), version) << "the picture is not uploaded again";
}

// The same profile with no game services, so there is no signed-in player and no picture to show.
class ProfileWithoutGameServices : public ProfileTest {
 protected:
  ProfileWithoutGameServices() : ProfileTest("none") {}
};

TEST_F(ProfileWithoutGameServices, NoPictureNoBadge) {
  player().setAvatarId(1);
  openProfile();
  EXPECT_EQ(profile().widgets.avatarPreview->sprite, "avatar1");
  EXPECT_FALSE(shown("profileServicePicture"));
  EXPECT_EQ(ui::RuntimeImages::of(game.engine()).find(GameServicesInfo::kSpriteName), nullptr);
}

class RankTest : public ProfileTest {
 protected:
  /// A cached main board of `rows` rows, best first, with the player at `playerAt` (from 0).
  void cacheBoard(int rows, int playerAt) {
    LocalBoards* boards = game.engine().get<LocalBoards>();
    GameServicesBridge* bridge = game.engine().get<GameServicesBridge>();
    ASSERT_TRUE(boards && bridge);
    // Without an id for the local player no row could be recognised as the player's own.
    ASSERT_FALSE(bridge->localUserID().empty());
    for (int i = 0; i < rows; ++i) {
      UserInfoLevel row;
      row.userId = i == playerAt ? bridge->localUserID() : "other" + std::to_string(i);
      row.username = "Name" + std::to_string(i);
      // Scores fall by 100 a row, 100000, 99900, 99800, so the order on the board is the order of
      // writing and `playerAt` is the player's position.
      row.score = 100000 - i * 100;
      row.updateName = 1;
      ASSERT_TRUE(boards->WriteHighestScoreMainBoard(row));
    }
  }
};

TEST_F(RankTest, ThirdPlaceOnTheLastDayOfTheCycleFeedsTheTopScoreFrames) {
  collectedBefore(1, 5);  // today is the seventh day
  player().setUserDisplayName("Me");
  openMenu();
  ASSERT_TRUE(player().ZOR_AllowCheckRank());
  ASSERT_TRUE(tap("dailyCollectButton"));
  cacheBoard(10, 2);
  openPanel("rankButton");
  ASSERT_TRUE(rank().ownRow());
  // Positions count from 0, so 2 is third place. The separate own row says "You", while the list
  // shows the player's display name in place of the cached "Name2".
  EXPECT_EQ(rank().ownRow()->position, 2);
  EXPECT_EQ(rank().ownRow()->name, "You");
  EXPECT_EQ(rank().rows().size(), 10u);
  EXPECT_EQ(rank().rows()[2]->name, "Me");
  EXPECT_EQ(rank().rows()[3]->name, "Name3");
  // All three frames store the place reached, counted from 1. Which of them is reached depends on
  // the place each one asks for, so only the third place frame can be collected afterwards.
  for (int frame : {kFrameTopScoreFirst, kFrameTopScoreSecond, kFrameTopScoreThird})
    EXPECT_EQ(player().ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::TopHighestScore, frame), 3) << frame;
  ASSERT_TRUE(tap("rankCloseButton"));
  openPanel("profileButton");
  EXPECT_EQ(profile().frameItem(kFrameTopScoreThird)->type, kMissionReached) << "the frame asking for third place";
  EXPECT_EQ(profile().frameItem(kFrameTopScoreFirst)->type, kMissionRunning);
  EXPECT_EQ(profile().frameItem(kFrameTopScoreSecond)->type, kMissionRunning);
  profile().OnSelectButton(*profile().frameItem(kFrameTopScoreThird));
  EXPECT_EQ(text("profileRankLine"), "Today: 7/7");
  ASSERT_TRUE(tap("profileCollectButton"));
  EXPECT_EQ(player().ZOR_GetAFMissionDone(AvatarFrameMissionType::TopHighestScore, kFrameTopScoreThird), kMissionTaken);
}

TEST_F(RankTest, OnlyTheFirstTwentyRowsShowAndTheOwnRowOnlyWithinTwentyOne) {
  openMenu();
  ASSERT_TRUE(tap("dailyCollectButton"));
  ASSERT_FALSE(player().ZOR_AllowCheckRank());
  // Position 24 is the 25th place, beyond both the twenty rows of the list and the twenty-one
  // places within which the own row appears.
  cacheBoard(30, 24);
  openPanel("rankButton");
  EXPECT_EQ(rank().rows().size(), 20u);
  EXPECT_EQ(rank().ownRow(), nullptr);
  EXPECT_FALSE(shown("rankEmpty"));
  EXPECT_EQ(player().ZOR_GetAFMissionProgressCount(AvatarFrameMissionType::TopHighestScore, kFrameTopScoreThird), 0)
      << "only the last day of the cycle counts";
  ASSERT_TRUE(tap("rankCloseButton"));
  EXPECT_EQ(countWidgets(ui.root(), "rankRow"), 0) << "hiding destroys the rows";
}

TEST_F(RankTest, AnEmptyStoredNameGetsAGeneratedOne) {
  openMenu();
  // Opening the menu is enough to fill in a name, and the profile button has to show the same one
  // that was stored.
  EXPECT_FALSE(player().UserDisplayName().empty());
  EXPECT_EQ(text("profileButtonName"), player().UserDisplayName());
}

}  // namespace
}  // namespace rf::testing

namespace rf::testing {
namespace {

TEST_F(DailyTest, EveryTextOfTheDailyPanelsIsInAllSixPacksWithItsPlaceholder) {
  const GameFlowData& c = game.catalogue();
  const LanguagePack* packs[] = {&c.langEN, &c.langRUS, &c.langGER, &c.langSPN, &c.langITA, &c.langCN};
  for (const std::string& key : daily::dailyTextKeys()) {
    // English decides whether a text carries a number. A pack has to agree in both directions: a
    // missing "{0}" fails, and so does one that English does not have.
    const bool formatted = c.langEN.text(key).find("{0}") != std::string::npos;
    for (const LanguagePack* pack : packs) {
      EXPECT_NE(pack->text(key), "") << key;
      // A pack that drops the number would show the same text for every mission.
      EXPECT_EQ(pack->text(key).find("{0}") != std::string::npos, formatted) << key << ": " << pack->text(key);
    }
  }
}

}  // namespace
}  // namespace rf::testing
