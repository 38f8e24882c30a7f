// The in-game item list and prop slots on the real game (level 0, real content, a real
// store in a temporary folder): what each list holds, buying through the dialog, using
// an entry, and choosing a slot by a tap on the world.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/doll/doll_part.h"
#include "game/base/instantiate_object.h"
#include "game/gameplay/prop_placer.h"
#include "game/menu/menu_ui_controller.h"
#include "game/player/player_persistent_data.h"
#include "game/props/kit.h"
#include "tests/game/ingame_shop/shop_fixture.h"

namespace rf::testing {
namespace {

// Taps through the in-game item lists and prop slots of a whole game, then reads the list, the
// player data and the game state. The usual path is a tap on a category button, a frame, a tap on
// an entry, another frame, and the checks. Using an entry closes its list, while buying one keeps
// it open and only changes coins and ownership. PropSlots adds the step into the props state,
// where a tap on the world decides which slot the list serves. The last test needs only an engine
// and a camera and checks how screen and world points map.
class ShopLists : public ShopTest {
 protected:
  /// The vehicle of the pool with that price.
  const InstantiateObject* vehicleCosting(int price) {
    // priced gives an id and findItem turns it into the item. Going by price keeps ids out of the
    // tests, but the content must hold a vehicle at each price asked for, so callers check for
    // null first.
    return catalogue().findItem(SHOP_TYPE::VEHICLE, priced(catalogue().vehiclePool, price));
  }
};

// none says whether the list starts with an entry that takes the item away. The doll list has no
// such entry, so a doll can be swapped there but not removed.
struct ListCase {
  const char* button;
  SHOP_TYPE type;
  const char* titleKey;
  bool none;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.button; }

// WithParamInterface is used instead of TestWithParam because ShopLists is already a test fixture,
// and a second Test base would make the class ambiguous.
class ItemLists : public ShopLists, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ItemLists, EveryTemplateOfTheKindInPoolOrderAfterTheNoneEntry) {
  const ListCase& c = GetParam();
  ASSERT_TRUE(tap(c.button));
  frame();
  ASSERT_TRUE(list().shown());
  EXPECT_TRUE(shown(kItemListPanel));
  EXPECT_EQ(list().type(), c.type);
  EXPECT_EQ(text("itemListTitle"), catalogue().text(c.titleKey));

  // Anything but DOLL and VEHICLE falls through to the kit pool, so a case for another kind needs
  // its own branch here.
  const std::vector<Ref<InstantiateObject>>& pool = c.type == SHOP_TYPE::DOLL      ? catalogue().dollPool
                                                    : c.type == SHOP_TYPE::VEHICLE ? catalogue().vehiclePool
                                                                                   : catalogue().kitPool;
  const auto& entries = list().entries();
  // The size is asserted because the loop below indexes entries by pool position. With a none
  // entry the list is one longer than the pool, and at starts from 1 to keep the two in step.
  ASSERT_EQ(entries.size(), pool.size() + (c.none ? 1 : 0));
  size_t at = 0;
  if (c.none) {
    const ShopItemUI& none = *entries[0];
    // The none entry has id -1, costs nothing and is never locked, so a tap on it acts at once
    // without a purchase.
    EXPECT_EQ(none.id, -1);
    EXPECT_EQ(none.price, 0);
    EXPECT_EQ(none.name, catalogue().text("none"));
    EXPECT_FALSE(none.locked());
    EXPECT_TRUE(shown("itemEntryNone"));
    at = 1;
  } else {
    EXPECT_FALSE(shown("itemEntryNone"));
  }
  for (const auto& item : pool) {
    const ShopItemUI& e = *entries[at++];
    SCOPED_TRACE(e.itemString);
    EXPECT_EQ(e.id, item->id);
    EXPECT_EQ(e.price, item->price);
    EXPECT_EQ(e.itemString, itemKey(c.type, item->id));
    EXPECT_EQ(e.locked(), !owned(c.type, item->id));
    // Heroes (every doll but the first) carry the information button; nothing else does.
    ui::Widget* info = e.widgets().infoButton.get();
    // Every row has the button object; only its visibility differs between heroes and the rest, so
    // null would be an error here.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->visible(), c.type == SHOP_TYPE::DOLL && item->id != 0);
    EXPECT_NE(widget(itemEntryName(item->id)), nullptr);
  }

  ASSERT_TRUE(tap(kItemCloseButton));
  frame();
  EXPECT_FALSE(list().shown());
  // Closing also drops the entries and their widgets, so a ShopItemUI pointer taken while the list
  // was open counts as stale from here on.
  EXPECT_TRUE(list().entries().empty());
  EXPECT_EQ(widget(itemEntryName(pool.front()->id)), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemLists,
                         ::testing::Values(ListCase{"dollButton", SHOP_TYPE::DOLL, "selectdoll", false},
                                           ListCase{"vehicleButton", SHOP_TYPE::VEHICLE, "selectvehicle", true},
                                           ListCase{"kitButton", SHOP_TYPE::KIT, "selectkit", true}));

TEST_F(ShopLists, TheNoneVehicleRemovesTheRideAndCountsAsThePick) {
  const InstantiateObject* bike = vehicleCosting(400);
  ASSERT_NE(bike, nullptr);
  player().unlockItem(itemKey(SHOP_TYPE::VEHICLE, bike->id));
  // The ride is put on directly rather than through the list, which leaves setPropCount at 0 and
  // makes the none entry the first counted pick.
  gc().createVehicle(bike->id);
  ASSERT_TRUE(gc().currentVehicle);
  ASSERT_EQ(gc().setPropCount, 0);

  ASSERT_TRUE(tap("vehicleButton"));
  frame();
  ASSERT_TRUE(tapInList("itemEntryNone"));
  frame();
  EXPECT_FALSE(gc().currentVehicle);
  EXPECT_EQ(gc().lastVehicleID, -1);
  EXPECT_EQ(player().LastVehicle(), -1);
  EXPECT_EQ(gc().setPropCount, 1);
  // The first pick switches this flag off, and with it off the second pick below changes the
  // vehicle but leaves the count at 1.
  EXPECT_FALSE(gc().allowSetPropCount);
  EXPECT_FALSE(list().shown());

  // A second pick in the same dismount counts no more.
  ASSERT_TRUE(tap("vehicleButton"));
  frame();
  ASSERT_TRUE(tapInList(itemEntryName(bike->id)));
  frame();
  EXPECT_EQ(gc().lastVehicleID, bike->id);
  EXPECT_EQ(gc().setPropCount, 1);
}

// balance is an offset from the price, so -1 means one coin short. bought and affordableLook are
// separate fields because they disagree when the balance equals the price.
struct BuyCase {
  const char* name;
  int balance;       // the price is added to this
  bool coinsChange;  // the balance drops to 0 while the dialog is open
  bool dialog;
  bool bought;
  bool affordableLook;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class Buying : public ShopLists, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(Buying, ALockedEntryIsBoughtThroughTheDialogAndStaysInTheList) {
  const BuyCase& c = GetParam();
  const InstantiateObject* car = vehicleCosting(1200);
  ASSERT_NE(car, nullptr);
  ASSERT_FALSE(owned(SHOP_TYPE::VEHICLE, car->id));
  // With a price of 1200 the four cases start at 1201, 1200, 1199 and 1200 coins.
  player().setCoin(car->price + c.balance);

  ASSERT_TRUE(tap("vehicleButton"));
  frame();
  ShopItemUI* entry = list().entry(car->id);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->locked());
  // The look asks for more coins than the price, the purchase only for as many: at 1200 coins the
  // entry looks too dear and can still be bought.
  EXPECT_EQ(entry->affordableLook(), c.affordableLook);

  ASSERT_TRUE(tapInList(itemEntryName(car->id)));
  frame();
  EXPECT_EQ(shown(kItemBuyButton), c.dialog);
  EXPECT_FALSE(gc().currentVehicle) << "a locked entry is not used";
  if (c.dialog) {
    EXPECT_EQ(text("itemBuyPrice"), std::to_string(car->price));
    // The coins go after the dialog was allowed to open, so the buy button has to check the
    // balance again for itself.
    if (c.coinsChange) player().setCoin(0);
    ASSERT_TRUE(tap(kItemBuyButton));
    frame();
  }
  // Worked through: 1201 leaves 1, 1200 leaves 0, 1199 stays untouched, and the emptied balance
  // stays at 0 instead of falling to -1200.
  const int expectedCoins = c.coinsChange ? 0 : car->price + c.balance - (c.bought ? car->price : 0);
  EXPECT_EQ(player().Coin(), expectedCoins);
  EXPECT_EQ(owned(SHOP_TYPE::VEHICLE, car->id), c.bought);
  EXPECT_FALSE(shown(kItemBuyButton));
  ASSERT_TRUE(list().shown()) << "buying keeps the list open";
  // The entry is looked up again, so the check does not depend on whether the purchase rebuilt the
  // rows.
  entry = list().entry(car->id);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->locked(), !c.bought);

  // The next tap on a bought entry uses it.
  ASSERT_TRUE(tapInList(itemEntryName(car->id)));
  frame();
  EXPECT_EQ(gc().lastVehicleID, c.bought ? car->id : -1);
}

INSTANTIATE_TEST_SUITE_P(
    Balances, Buying,
    ::testing::Values(BuyCase{"balance above the price", 1, false, true, true, true},
                      BuyCase{"balance exactly the price shows short but buys", 0, false, true, true, false},
                      BuyCase{"one coin short opens nothing", -1, false, false, false, false},
                      BuyCase{"balance gone while the dialog was open", 0, true, true, false, false}));

TEST_F(ShopLists, AnOwnedItemOrARetriedBuyChargesNothing) {
  const InstantiateObject* car = vehicleCosting(1200);
  ASSERT_NE(car, nullptr);
  player().setCoin(5000);
  ASSERT_TRUE(tap("vehicleButton"));
  frame();
  ShopItemUI* entry = list().entry(car->id);
  ASSERT_NE(entry, nullptr);
  // Calling UnlockDialog directly acts as the dialog's yes. The first call takes 5000 coins down
  // to 3800 and unlocks the entry; every later call must leave 3800.
  list().UnlockDialog(entry->itemString, entry->price, entry);
  EXPECT_EQ(player().Coin(), 5000 - car->price);
  EXPECT_FALSE(entry->locked());
  // The dialog's yes arriving twice, and the pending buy retried, pay nothing more.
  list().UnlockDialog(entry->itemString, entry->price, entry);
  list().unlock();
  EXPECT_EQ(player().Coin(), 5000 - car->price);
  // An entry whose list was emptied meanwhile is not touched.
  list().hide();
  // Key and price come from car and not from entry, because the list has already let go of that
  // entry.
  list().UnlockDialog(itemKey(SHOP_TYPE::VEHICLE, car->id), car->price, entry);
  EXPECT_EQ(player().Coin(), 5000 - car->price);
}

TEST_F(ShopLists, PickingADollKeepsTheKitOnTheNewDoll) {
  // Kept only to tell the old doll from the new one; after the swap the pointer is compared and
  // not followed.
  Doll* first = gc().currentDoll.get();
  ASSERT_NE(first, nullptr);
  const int kitId = catalogue().kitPool.front()->id;
  player().unlockItem(itemKey(SHOP_TYPE::KIT, kitId));
  ASSERT_TRUE(tap("kitButton"));
  frame();
  ASSERT_TRUE(tapInList(itemEntryName(kitId)));
  frame();
  ASSERT_TRUE(gc().currentKit);

  ASSERT_TRUE(tap("dollButton"));
  frame();
  ASSERT_TRUE(tapInList(itemEntryName(0)));
  frame();
  Doll* doll = gc().currentDoll.get();
  ASSERT_NE(doll, nullptr);
  EXPECT_NE(doll, first);
  // currentKit is held by its base type, so the cast is needed to reach attachedPart. The same kit
  // id must now hang on a part below the new doll, not on the old one.
  auto* kit = dynamic_cast<Kit*>(gc().currentKit.get());
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->id, kitId);
  ASSERT_NE(kit->attachedPart(), nullptr);
  EXPECT_TRUE(kit->attachedPart()->transform().isChildOf(doll->transform()));
}

TEST_F(ShopLists, APauseClosesTheListAndItsBuyDialog) {
  const InstantiateObject* car = vehicleCosting(1200);
  ASSERT_NE(car, nullptr);
  player().setCoin(5000);
  ASSERT_TRUE(tap("vehicleButton"));
  frame();
  ASSERT_TRUE(tapInList(itemEntryName(car->id)));
  frame();
  ASSERT_TRUE(shown(kItemBuyButton));
  // The pause comes while a purchase is waiting for its answer. It has to drop that purchase
  // together with the list, so all 5000 coins remain.
  gc().pauseGame();
  frame();
  EXPECT_FALSE(list().shown());
  EXPECT_FALSE(shown(kItemBuyButton));
  EXPECT_TRUE(list().entries().empty());
  EXPECT_EQ(player().Coin(), 5000);
}

TEST_F(ShopLists, AHeroEntryOpensTheHeroInformation) {
  ASSERT_TRUE(tap("dollButton"));
  frame();
  ShopItemUI* hero = list().entry(1);
  ASSERT_NE(hero, nullptr);
  ui::Widget* info = hero->widgets().infoButton.get();
  ASSERT_NE(info, nullptr);
  // Widget positions are in reference coordinates while the pointer calls take window coordinates,
  // so fit() converts the button's centre.
  ui.pointerDown(ui.fit().toWindow(info->centre()));
  ui.pointerUp(ui.fit().toWindow(info->centre()));
  frame();
  EXPECT_TRUE(gc().dollInfoShown());
  EXPECT_EQ(gc().dollInfoName(), hero->name);
  EXPECT_TRUE(shown("infoPanel"));
}

// --- prop slots by touch ---

class PropSlots : public ShopLists {
 protected:
  Level& level() { return *gc().currentLevel; }
  // Has to return void, since the ASSERT macros leave through a plain return.
  void enterProps() {
    ASSERT_TRUE(tap("propsButton"));
    advance(1.5);  // the camera frames the slots
    ASSERT_EQ(gc().State(), GAMESTATE::PREGAME_PROPS);
  }
};

TEST_F(PropSlots, ATapOnASlotOpensItsListAndTheChosenPropGoesIntoIt) {
  // Two slots are needed: the prop goes into slot 1, and slot 0 must be seen to stay empty.
  ASSERT_GE(level().placers.size(), 2u);
  EXPECT_FALSE(shown(propSlotName(0))) << "no rings before the props state";
  enterProps();
  for (size_t i = 0; i < level().placers.size(); ++i) EXPECT_TRUE(shown(propSlotName(i))) << i;

  const int propId = catalogue().propPool.front()->id;
  player().unlockItem(itemKey(SHOP_TYPE::PROP, propId));
  ASSERT_TRUE(tap(propSlotName(1)));
  frame();
  ASSERT_TRUE(list().shown());
  EXPECT_EQ(list().type(), SHOP_TYPE::PROP);
  // The list keeps the slot it was opened for, which is how the chosen prop finds its way into
  // slot 1.
  EXPECT_EQ(list().slot(), level().placers[1].get());
  EXPECT_EQ(text("itemListTitle"), catalogue().text("selectprop"));
  EXPECT_EQ(list().entries().size(), catalogue().propPool.size() + 1);

  ASSERT_TRUE(tapInList(itemEntryName(propId)));
  frame();
  EXPECT_FALSE(list().shown());
  InstantiateObject* placed = level().placers[1]->currentProp.get();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->id, propId);
  EXPECT_FALSE(level().placers[0]->currentProp);
  EXPECT_EQ(gc().setPropCount, 1);

  // The none entry empties the slot again.
  ASSERT_TRUE(tap(propSlotName(1)));
  frame();
  ASSERT_TRUE(tapInList("itemEntryNone"));
  frame();
  EXPECT_FALSE(level().placers[1]->currentProp);
}

TEST_F(PropSlots, ATapBesideEverySlotOrOutsideThePropsStateChoosesNothing) {
  IngameRaycastProp& rays = *shop.slots;
  // Before the props state a tap on a slot's place does nothing.
  Camera* cam = Camera::main(engine().scene());
  ASSERT_NE(cam, nullptr);
  const ui::Vec2 slotAt = IngameRaycastProp::toReference(*cam, level().placers[0]->transform().position());
  EXPECT_EQ(rays.InteractScreen(slotAt), nullptr);

  enterProps();
  // The camera has moved to frame the slots, so the point worked out before enterProps no longer
  // lies on the slot and is computed anew.
  cam = Camera::main(engine().scene());
  const ui::Vec2 at = IngameRaycastProp::toReference(*cam, level().placers[0]->transform().position());
  EXPECT_EQ(rays.InteractScreen(at), level().placers[0].get());
  // A list opened by the direct hit is closed here, so the final check can only find one opened by
  // the tap beside the slot.
  list().hide();
  // Beside the slot, where only the world is under the finger: the ray meets nothing.
  const ui::Vec2 beside =
      IngameRaycastProp::toReference(*cam, level().placers[0]->transform().position() + Vec3{3, 0, 0});
  EXPECT_EQ(rays.InteractScreen(beside), nullptr);
  // Makes sure the tap really reaches the world: a button lying at this point would take it, and
  // the test would pass without trying the slots.
  ui::Widget* under = ui.hitTest(beside);
  ASSERT_NE(under, nullptr);
  ASSERT_EQ(under->name(), "propTapCatcher");
  ui.pointerDown(ui.fit().toWindow(beside));
  ui.pointerUp(ui.fit().toWindow(beside));
  frame();
  EXPECT_FALSE(list().shown());
  // The props state's own buttons still take their taps.
  ASSERT_TRUE(tap("ready"));
  frame();
  EXPECT_EQ(gc().State(), GAMESTATE::PREGAME_READY);
  EXPECT_FALSE(shown(propSlotName(0)));
}

TEST(PropSlotMapping, AReferencePointAndItsWorldPointMapBothWaysForAnyCameraShape) {
  for (float aspect : {720.0f / 1280.0f, 1.0f, 16.0f / 9.0f}) {
    SCOPED_TRACE(aspect);
    Engine engine;
    GameObject& obj = engine.scene().createObject("Cam");
    Camera& cam = obj.addComponent<Camera>();
    cam.aspect = aspect;
    cam.orthographicSize = 8;
    obj.transform().setPosition({3, -2, -10});
    // The point lies straight ahead of the camera, so it must land in the middle of a 720 by 1280
    // reference screen, whatever the aspect.
    const ui::Vec2 centre = IngameRaycastProp::toReference(cam, {3, -2, 0});
    EXPECT_NEAR(centre.x, 360, 0.01);
    EXPECT_NEAR(centre.y, 640, 0.01);
    // This point is 2.5 to the right of the view's centre and 3.25 above it, so the scale of both
    // axes counts, which the centre point cannot show.
    const Vec3 world{5.5f, 1.25f, 0};
    const Vec3 back = IngameRaycastProp::toWorld(cam, IngameRaycastProp::toReference(cam, world));
    EXPECT_NEAR(back.x, world.x, 1e-3);
    EXPECT_NEAR(back.y, world.y, 1e-3);
    // Depth is not carried through the round trip: z goes in as 0 and comes back as the camera's
    // own -10.
    EXPECT_NEAR(back.z, -10, 1e-4) << "the ray starts on the camera's plane";
  }
}

}  // namespace
}  // namespace rf::testing
