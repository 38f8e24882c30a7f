// Quick-equip packs on the real game: saving the setup with its thumbnail request,
// applying a pack (leaving out what is no longer owned or no longer exists), thumbnails
// read back from the data folder, damaged files moved aside, and the pack editor.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/ui/runtime_images.h"
#include "engine/ui/sdl/capture.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/take_screen_shot.h"
#include "game/player/player_persistent_data.h"
#include "tests/game/ingame_shop/shop_fixture.h"

namespace rf::testing {
namespace {

namespace fs = std::filesystem;

// Saves, applies and edits quick-equip packs by tapping through a whole game, then compares the
// player data, the current setup and the files in the data folder. A pack holds a doll, a vehicle
// and a kit id, with -1 for nothing. The fixture unlocks one vehicle and the kit and leaves the
// dearer vehicle locked, so a pack can mix items that may be used with one that may not. Tests
// that need a file or a stored pack write it before opening the pack list. The editor borrows the
// dismount's setup and has to hand it back when it closes.
class QuickEquip : public ShopTest {
 protected:
  QuickEquip() {
    bike = priced(catalogue().vehiclePool, 400);
    car = priced(catalogue().vehiclePool, 1200);
    kit = 0;  // the cases below name it by id
    EXPECT_NE(game.catalogue().findItem(SHOP_TYPE::KIT, kit), nullptr);
    player().unlockItem(itemKey(SHOP_TYPE::VEHICLE, bike));
    player().unlockItem(itemKey(SHOP_TYPE::KIT, kit));
  }
  // Gives -1 when no kit is on, the same value a pack uses, so results compare directly with pack
  // fields.
  int kitNow() {
    InstantiateObject* k = gc().currentKit.get();
    return k ? k->id : -1;
  }
  // rfind with position 0 can match only at the start, so this is a prefix test; whatever follows
  // ".corrupt-" in the name is left open.
  std::vector<fs::path> corruptCopies(const std::string& name) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename().string().rfind(name + ".corrupt-", 0) == 0) out.push_back(e.path());
    return out;
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next step. Binary mode keeps PNG bytes from being altered as line ends.
  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.path() / name, std::ios::binary) << bytes;
  }

  int bike = -1, car = -1, kit = -1;
};

TEST_F(QuickEquip, TheButtonShowsBeforeTheLaunchOnlyAndOpensThePackList) {
  EXPECT_TRUE(shown(kQuickEquipButton));
  ASSERT_TRUE(tap(kQuickEquipButton));
  frame();
  EXPECT_TRUE(quick().listShown());
  // No pack has been saved at this point, so this also shows that empty slots carry both buttons.
  for (int id = ZOR_QuickEquip::kFirstPack; id < ZOR_QuickEquip::kFirstPack + ZOR_QuickEquip::kPackCount; ++id) {
    EXPECT_TRUE(shown(packWidgetName("packApply", id))) << id;
    EXPECT_TRUE(shown(packWidgetName("packSave", id))) << id;
  }
  ASSERT_TRUE(tap("quickEquipClose"));
  frame();
  EXPECT_FALSE(quick().listShown());
  ASSERT_TRUE(tap("propsButton"));
  frame();
  EXPECT_FALSE(shown(kQuickEquipButton));
}

TEST_F(QuickEquip, SavingTakesTheSetupAndAsksForA200By200Thumbnail) {
  gc().createVehicle(bike);
  gc().createKit(kit);
  ASSERT_TRUE(tap(kQuickEquipButton));
  frame();
  ASSERT_TRUE(tap(packWidgetName("packSave", 2)));
  frame();
  const std::vector<PlayerPackData> packs = player().ppList();
  ASSERT_EQ(packs.size(), 1u);
  // The fields are pack, doll, vehicle and kit. Doll 0 is what the game starts with, as the test
  // does not choose one.
  EXPECT_EQ(packs[0], (PlayerPackData{2, 0, bike, kit}));
  TakeScreenShot* shots = TakeScreenShot::instance(engine());
  ASSERT_NE(shots, nullptr);
  // takeRequest hands over the waiting request, and the test stops there without drawing a
  // picture. The pack number goes into the file name, so each pack has its own thumbnail.
  std::optional<TakeScreenShot::Request> request = shots->takeRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->width, 200);
  EXPECT_EQ(request->height, 200);
  EXPECT_EQ(request->file, "/ScreenShot_2.png");
  EXPECT_EQ(quick().lastNotice(), game.catalogue().text("packsaved"));
  // The file keeps one record per pack: saving again replaces it.
  gc().createVehicle(-1);
  ASSERT_TRUE(tap(packWidgetName("packSave", 2)));
  frame();
  ASSERT_EQ(player().ppList().size(), 1u);
  EXPECT_EQ(player().ppList()[0], (PlayerPackData{2, 0, -1, kit}));
}

// The fixture looks up the ids of bike and car at run time, after the case table is built, so the
// table writes -2 and -3 and the test swaps in the real ids.
struct ApplyCase {
  const char* name;
  PlayerPackData pack;  // -2 stands for "the owned bike", -3 for "the car not owned"
  int dollAfter;        // -9: the same doll object as before
  int vehicleAfter, kitAfter;
  std::vector<std::string> skipped;  // the ids of the items named in the notice
};
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

class ApplyingPacks : public QuickEquip, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyingPacks, APackAppliesWhatIsStillOwnedAndSaysWhatItLeftOut) {
  // A copy, because GetParam returns a const reference and the ids are filled in below.
  ApplyCase c = GetParam();
  auto resolve = [this](int id) { return id == -2 ? bike : id == -3 ? car : id; };
  c.pack.vehicleId = resolve(c.pack.vehicleId);
  c.vehicleAfter = resolve(c.vehicleAfter);
  ASSERT_TRUE(player().WritePlayerPack(c.pack));
  const Doll* before = gc().currentDoll.get();
  // The game must start without vehicle and kit, so whatever is found on the doll later came from
  // the pack.
  ASSERT_EQ(gc().lastVehicleID, -1);
  ASSERT_EQ(kitNow(), -1);

  ASSERT_TRUE(tap(kQuickEquipButton));
  frame();
  // The slot pictures the pack's items that the catalogue still has.
  const int ids[3] = {c.pack.dollId, c.pack.vehicleId, c.pack.kitId};
  const SHOP_TYPE types[3] = {SHOP_TYPE::DOLL, SHOP_TYPE::VEHICLE, SHOP_TYPE::KIT};
  // Pictures depend on the catalogue and not on ownership: the locked car still gets its icon,
  // while vehicle 99 and the empty id -1 get none.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(shown("packIcon1_" + std::to_string(k)), ids[k] >= 0 && catalogue().findItem(types[k], ids[k])) << k;
  ASSERT_TRUE(tap(packWidgetName("packApply", 1)));
  frame();

  if (c.dollAfter == -9) {
    EXPECT_EQ(gc().currentDoll.get(), before);
  } else {
    ASSERT_TRUE(gc().currentDoll);
    // Applying doll 0 builds a new doll even though doll 0 was already there; only a pack with no
    // usable doll keeps the old object.
    EXPECT_NE(gc().currentDoll.get(), before);
    EXPECT_EQ(gc().currentDoll->id, c.dollAfter);
  }
  EXPECT_EQ(gc().lastVehicleID, c.vehicleAfter);
  EXPECT_EQ(kitNow(), c.kitAfter);
  EXPECT_FALSE(quick().listShown());
  if (c.skipped.empty()) {
    EXPECT_TRUE(quick().lastNotice().empty()) << quick().lastNotice();
  } else {
    // The notice must begin with the catalogue's text and then name each item left out.
    EXPECT_EQ(quick().lastNotice().rfind(game.catalogue().text("packskipped"), 0), 0u) << quick().lastNotice();
    for (std::string s : c.skipped) {
      // The locked car is still in the catalogue and appears under its name; items gone from it
      // can only be named by kind and id, as in "vehicle 99".
      if (s == "car") s = game.catalogue().findItem(SHOP_TYPE::VEHICLE, car)->itemName;
      EXPECT_NE(quick().lastNotice().find(s), std::string::npos) << s << " in " << quick().lastNotice();
    }
    EXPECT_TRUE(shown("toast"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Packs, ApplyingPacks,
    ::testing::Values(ApplyCase{"everything owned", {1, 0, -2, 0}, 0, -2, 0, {}},
                      ApplyCase{"no doll changes only vehicle and kit", {1, -1, -2, 0}, -9, -2, 0, {}},
                      ApplyCase{"a vehicle no longer owned", {1, 0, -3, 0}, 0, -1, 0, {"car"}},
                      ApplyCase{"a vehicle and a kit that no longer exist", {1, 0, 99, 77}, 0, -1, -1,
                                {"vehicle 99", "kit 77"}},
                      ApplyCase{"a doll that no longer exists", {1, 42, -2, -1}, -9, -2, -1, {"doll 42"}}));

TEST_F(QuickEquip, AnEmptySlotAppliesNothingAndKeepsTheList) {
  // Pack 2 is filled, so the pack file is not empty, and applying pack 1 must not fall back on the
  // one record there is.
  ASSERT_TRUE(player().WritePlayerPack({2, 0, bike, kit}));
  ASSERT_TRUE(tap(kQuickEquipButton));
  frame();
  ASSERT_TRUE(tap(packWidgetName("packApply", 1)));
  frame();
  EXPECT_EQ(gc().lastVehicleID, -1);
  EXPECT_EQ(kitNow(), -1);
  EXPECT_TRUE(quick().listShown());
}

TEST_F(QuickEquip, ThumbnailsAreReadBackAndADamagedOneIsMovedAside) {
  ui::Pixels px;
  px.width = px.height = 200;
  px.rgba.assign(200 * 200 * 4, 0);
  // Each pixel takes four bytes. Red becomes 200 and alpha 255, so the first byte read back
  // identifies this picture.
  for (size_t i = 0; i < px.rgba.size(); i += 4) {
    px.rgba[i] = 200;
    px.rgba[i + 3] = 255;
  }
  const std::vector<uint8_t> png = ui::encodePng(px);
  ASSERT_FALSE(png.empty());
  writeFile("ScreenShot_1.png", std::string(png.begin(), png.end()));
  writeFile("ScreenShot_2.png", "not a picture at all");
  writeFile("ScreenShot_3.png", "");

  ASSERT_TRUE(tap(kQuickEquipButton));
  frame();
  auto& slots = quick().slots();
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0].fSprite, "packThumb1");
  // The slot holds only a sprite name; the pixels are kept in RuntimeImages under that name, and
  // the image widget refers to it too.
  const ui::RuntimeImages::Picture* pic = ui::RuntimeImages::of(engine()).find("packThumb1");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->width, 200);
  EXPECT_EQ(pic->height, 200);
  EXPECT_EQ(pic->rgba[0], 200);
  auto* img = dynamic_cast<ui::Image*>(widget("packThumb1"));
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->sprite, "packThumb1");

  // Slots count from 0 and widget names from 1, so slots[1] belongs to packThumb2 and
  // ScreenShot_2.png.
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(slots[i].fSprite.empty());
    auto* other = dynamic_cast<ui::Image*>(widget("packThumb" + std::to_string(i + 1)));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->sprite.empty()) << "the default look stays";
  }
  EXPECT_FALSE(fs::exists(dir.path() / "ScreenShot_2.png"));
  EXPECT_EQ(corruptCopies("ScreenShot_2.png").size(), 1u);
  EXPECT_TRUE(corruptCopies("ScreenShot_3.png").empty()) << "an empty file is no picture yet, not a damaged one";
}

TEST_F(QuickEquip, ADamagedPackFileIsMovedAsideReadAsEmptyAndSavingWorksAgain) {
  // The text breaks off in the middle of a record. It already names pack 1, so applying pack 1
  // below shows that nothing is taken from the readable part.
  writeFile("PlayerPack.json", "{\"Items\":[{\"packId\":1,");
  ASSERT_TRUE(tap(kQuickEquipButton));
  frame();
  EXPECT_EQ(corruptCopies("PlayerPack.json").size(), 1u);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(shown("packIcon1_" + std::to_string(k))) << k;
  ASSERT_TRUE(tap(packWidgetName("packApply", 1)));
  frame();
  EXPECT_EQ(gc().lastVehicleID, -1);

  gc().createVehicle(bike);
  ASSERT_TRUE(tap(packWidgetName("packSave", 1)));
  frame();
  ASSERT_EQ(player().ppList().size(), 1u);
  EXPECT_EQ(player().ppList()[0], (PlayerPackData{1, 0, bike, -1}));
  // Icon names are pack number, then position in doll, vehicle, kit order, so this is the vehicle
  // of pack 1.
  EXPECT_TRUE(shown("packIcon1_1"));
}

TEST_F(QuickEquip, TheEditorNeedsADollFirstSavesItsChoiceAndGivesTheSetupBack) {
  // The kit is put on before the editor opens, so its absence inside the editor and its return
  // afterwards can both be checked.
  gc().createKit(kit);
  ASSERT_TRUE(tap(kQuickEquipButton));
  frame();
  ASSERT_TRUE(tap(packWidgetName("packEdit", 3)));
  frame();
  EXPECT_TRUE(quick().editorShown());
  EXPECT_FALSE(quick().listShown());
  // The HUD's buttons above the editor wait until it closes.
  ASSERT_TRUE(tap("tryDollButton"));
  ASSERT_TRUE(tap(kQuickEquipButton));
  frame();
  EXPECT_FALSE(gc().tryHeroPanelShown());
  EXPECT_TRUE(quick().editorShown());

  // A vehicle before a doll: the popup, and nothing changes.
  ASSERT_TRUE(tapInList("packItem_vehicle" + std::to_string(bike)));
  frame();
  EXPECT_TRUE(quick().popupShown());
  EXPECT_EQ(gc().lastVehicleID, -1);
  EXPECT_EQ(quick().vehicleId, -1);

  // Items not owned cannot be picked.
  auto* locked = dynamic_cast<ui::Button*>(widget("packItem_vehicle" + std::to_string(car)));
  ASSERT_NE(locked, nullptr);
  EXPECT_FALSE(locked->interactable());
  EXPECT_TRUE(shown("packItem_vehicle" + std::to_string(bike)));

  ASSERT_TRUE(tapInList("packItem_doll0"));
  frame();
  EXPECT_FALSE(quick().popupShown());
  ASSERT_TRUE(tapInList("packItem_vehicle" + std::to_string(bike)));
  frame();
  EXPECT_EQ(gc().lastVehicleID, bike) << "the pick is tried on the dismount's doll";
  EXPECT_EQ(kitNow(), -1) << "the editor starts without the dismount's kit";

  ASSERT_TRUE(tap("packEditorSave"));
  frame();
  ASSERT_EQ(player().ppList().size(), 1u);
  // No kit was picked in the editor, so the pack stores -1, although the dismount had one before.
  EXPECT_EQ(player().ppList()[0], (PlayerPackData{3, 0, bike, -1}));
  ASSERT_TRUE(TakeScreenShot::instance(engine())->takeRequest());

  ASSERT_TRUE(tap("packEditorClose"));
  frame();
  EXPECT_FALSE(quick().editorShown());
  EXPECT_TRUE(quick().listShown());
  // The bike was only tried on: closing removes it, puts the kit back and leaves the remembered
  // vehicle at -1.
  EXPECT_EQ(gc().lastVehicleID, -1);
  EXPECT_EQ(kitNow(), kit);
  EXPECT_EQ(player().LastVehicle(), -1);

  // Editing the saved pack starts from what it holds.
  ASSERT_TRUE(tap(packWidgetName("packEdit", 3)));
  frame();
  EXPECT_EQ(quick().dollId, 0);
  EXPECT_EQ(quick().vehicleId, bike);
  EXPECT_EQ(gc().lastVehicleID, bike);
}

TEST_F(QuickEquip, ClosingTheEditorGivesBackAHeroOnTrialWithoutRecordingIt) {
  // Doll 1 is the player's and remembered; hero 3 is on trial.
  player().unlockItem(itemKey(SHOP_TYPE::DOLL, 1));
  player().setLastDoll(1);
  // With true as second argument the doll changes but the remembered one does not, as the two
  // checks below confirm.
  gc().createDoll(3, true);
  ASSERT_EQ(gc().currentDoll->id, 3);
  ASSERT_EQ(player().LastDoll(), 1);
  ASSERT_TRUE(tap(kQuickEquipButton));
  frame();
  ASSERT_TRUE(tap(packWidgetName("packEdit", 1)));
  frame();
  // Doll 0 differs from both the hero on trial and the remembered doll, so neither 3 nor 1 can
  // turn up later by chance.
  ASSERT_TRUE(tapInList("packItem_doll0"));
  frame();
  EXPECT_EQ(gc().currentDoll->id, 0);
  ASSERT_TRUE(tap("packEditorClose"));
  frame();
  // The hero has to come back the way it came, unrecorded; an ordinary pick would leave 3 as the
  // remembered doll instead of 1.
  EXPECT_EQ(gc().currentDoll->id, 3);
  EXPECT_EQ(player().LastDoll(), 1);
}

}  // namespace
}  // namespace rf::testing
