/*
 * Lists numbered packs of doll, vehicle and kit, applies or saves them, and runs an editor that
 * tries each pick on the live doll through GameController. A slot or an item button holds no setup
 * itself: it reads the player record afresh and calls back into its owning panel, and the two
 * panels share packId. ShowEquip2() keeps the current setup in kept_ and HideEquip2() hands it
 * back, so the two belong together. Saving writes the pack at once, while update() reloads the
 * slots when the screenshot is no longer pending. The catalogue must be set before build(), which
 * takes its texts and item pools from it.
 */
#include "game/ingame_shop/quick_equip.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/render/image_decode.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/runtime_images.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/base/instantiate_object.h"
#include "game/doll/doll.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/take_screen_shot.h"
#include "game/ingame_ui/hud_style.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

constexpr int kThumbSide = 200;
/// A thumbnail larger than this is not one of ours.
constexpr int kMaxThumbSide = 2048;

// The cast to unsigned char matters: std::tolower is undefined for negative values other than EOF,
// which a plain char above 127 can turn into.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Pack 2 gives "/ScreenShot_2.png". OnSaveButton() hands the same pack id to the screenshot
// service, so the id is what ties picture and pack together.
std::string thumbFile(int packId) { return "/ScreenShot_" + std::to_string(packId) + ".png"; }
// One fixed sprite name per pack: a reload after saving registers under the same name and no names
// pile up.
std::string thumbSprite(int packId) { return "packThumb" + std::to_string(packId); }

// The return after the switch covers a value outside the enumeration; the cases themselves leave
// none out.
SHOP_TYPE shopTypeOf(ZOR_DemoPackItem::KIND k) {
  switch (k) {
    case ZOR_DemoPackItem::KIND::doll: return SHOP_TYPE::DOLL;
    case ZOR_DemoPackItem::KIND::vehicle: return SHOP_TYPE::VEHICLE;
    case ZOR_DemoPackItem::KIND::kit: return SHOP_TYPE::KIT;
  }
  return SHOP_TYPE::NONE;
}

// These words end up in widget names and in the editor's sprite names, so changing one also
// changes which picture is looked up.
const char* kindName(ZOR_DemoPackItem::KIND k) {
  switch (k) {
    case ZOR_DemoPackItem::KIND::doll: return "doll";
    case ZOR_DemoPackItem::KIND::vehicle: return "vehicle";
    case ZOR_DemoPackItem::KIND::kit: return "kit";
  }
  return "";
}

// A negative id stands for "none" and gets the close sign; other ids give the lower-cased type
// name followed by the number.
std::string itemSpriteOf(SHOP_TYPE t, int id) {
  return id < 0 ? std::string(sprites::kClose) : lower(shopTypeName(t)) + std::to_string(id);
}

// The result points into `packs`, so the caller must keep that vector alive and unchanged while
// using it; this is why callers store ppList() in a local first. With two packs of the same id the
// first one wins, and nullptr means the pack was never saved.
const PlayerPackData* findPack(const std::vector<PlayerPackData>& packs, int packId) {
  auto it = std::find_if(packs.begin(), packs.end(), [packId](const PlayerPackData& p) { return p.packId == packId; });
  return it == packs.end() ? nullptr : &*it;
}

}  // namespace

// "packApply" and 2 give "packApply2".
std::string packWidgetName(const char* verb, int packId) { return std::string(verb) + std::to_string(packId); }

// --- a saved pack's slot -----------------------------------------------------------------------

bool ZOR_QuickEquipSlot::loadThumbnail() {
  // Cleared first, so each early return below leaves an empty name, which onEnable() reads as "no
  // thumbnail".
  fSprite.clear();
  DataFolder* folder = owner_.folder();
  if (!folder) return false;
  const std::string file = thumbFile(id);
  // A missing file is no error and is passed over silently; only a file that is there but does not
  // decode is quarantined further down.
  if (folder->pathOf(file).empty() || !folder->exists(file)) return false;
  const std::vector<uint8_t> bytes = folder->readBytes(file);
  if (bytes.empty()) return false;
  // The view lends the decoder the bytes without copying them, so `bytes` has to stay in scope for
  // the call. The size limit is passed along for the decoder to apply.
  std::optional<DecodedImage> image =
      decodeImage(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), kMaxThumbSide);
  if (!image) {
    folder->quarantine(file, "the pack thumbnail is not a picture");
    return false;
  }
  if (!ui::RuntimeImages::of(owner_.engine()).set(thumbSprite(id), image->width, image->height,
                                                    std::move(image->rgba)))
    return false;
  // Set only after the pixels were registered, so the image widget is not given a name whose
  // registration failed.
  fSprite = thumbSprite(id);
  return true;
}

// Redraws the slot from the disk and the player record each time, with nothing cached. The answer
// of loadThumbnail() can be ignored because fSprite carries the same result.
void ZOR_QuickEquipSlot::onEnable() {
  loadThumbnail();
  if (ui::Image* i = img.get()) {
    i->sprite = fSprite;
    i->setColor(fSprite.empty() ? hud::kCreamDark : hud::kWhite);
  }
  const PlayerPersistentData* player = owner_.player();
  const std::vector<PlayerPackData> packs = player ? player->ppList() : std::vector<PlayerPackData>{};
  const PlayerPackData* pack = findPack(packs, id);
  // A pack that does not exist turns into three ids of -1, so the loop hides all three icons
  // without a separate case. The order doll, vehicle, kit has to match `types` and the icons that
  // build() assigns.
  const int ids[3] = {pack ? pack->dollId : -1, pack ? pack->vehicleId : -1, pack ? pack->kitId : -1};
  const SHOP_TYPE types[3] = {SHOP_TYPE::DOLL, SHOP_TYPE::VEHICLE, SHOP_TYPE::KIT};
  for (int k = 0; k < 3; ++k) {
    ui::Image* icon = icons[k].get();
    if (!icon) continue;
    // An item the catalogue no longer has has no picture either.
    const GameFlowData* catalogue = owner_.catalogue();
    // Only the catalogue is asked here, not ownership: an item the player no longer owns still
    // shows its icon, and OnUseButton() is where it gets skipped.
    const bool known = pack && ids[k] >= 0 && catalogue && catalogue->findItem(types[k], ids[k]);
    icon->setVisible(known);
    icon->sprite = known ? itemSpriteOf(types[k], ids[k]) : std::string();
  }
}

// Checks all three items first and only then changes the dismount. An empty answer therefore means
// either that nothing was left out or that nothing could be done at all, because the record, the
// catalogue, the controller or the pack was missing.
std::vector<std::string> ZOR_QuickEquipSlot::OnUseButton() {
  std::vector<std::string> skipped;
  PlayerPersistentData* player = owner_.player();
  GameFlowData* catalogue = owner_.catalogue();
  GameController* gc = owner_.controller();
  if (!player || !catalogue || !gc) return skipped;
  const std::vector<PlayerPackData> packs = player->ppList();
  const PlayerPackData* pack = findPack(packs, id);
  // Returns before HideEquip1(), so a tap on an empty pack leaves the list open.
  if (!pack) {
    log::info("quick equip: pack {} is empty", id);
    return skipped;
  }
  // An item the pack names but the player no longer owns, or that the catalogue no longer
  // has, is left out; the rest still applies.
  auto usable = [&](SHOP_TYPE t, int itemId) {
    // -1 means the pack holds no such item. That is a valid choice and is not reported as skipped.
    if (itemId == -1) return false;
    const InstantiateObject* item = catalogue->findItem(t, itemId);
    if (!item) {
      // Without a catalogue entry there is no display name, so the type and the id stand in for
      // it.
      skipped.push_back(lower(shopTypeName(t)) + " " + std::to_string(itemId));
      return false;
    }
    if (!player->hasShopItem(itemKey(t, itemId), itemId)) {
      skipped.push_back(item->itemName.empty() ? itemKey(t, itemId) : item->itemName);
      return false;
    }
    return true;
  };
  // Evaluated one after another before the first create call, so `skipped` is always in the order
  // doll, vehicle, kit.
  const bool doll = usable(SHOP_TYPE::DOLL, pack->dollId);
  const bool vehicle = usable(SHOP_TYPE::VEHICLE, pack->vehicleId);
  const bool kit = usable(SHOP_TYPE::KIT, pack->kitId);
  // The doll goes first because the kit is put on the doll that stands there. For a pack with doll
  // 3, vehicle -1 and kit -1 the calls are createDoll(3) and createKit(LastKit()); createVehicle()
  // is not called.
  if (doll) gc->createDoll(pack->dollId, false);
  if (vehicle) gc->createVehicle(pack->vehicleId);
  if (kit) {
    gc->createKit(pack->kitId);
  } else if (doll) {
    // The kit stays, moved over to the new doll.
    gc->createKit(player->LastKit());
  }
  log::info("quick equip: pack {} applied ({} skipped)", id, skipped.size());
  // The list closes even when items were skipped; the button's handler in build() then raises the
  // notice from the returned names.
  owner_.HideEquip1();
  return skipped;
}

void ZOR_QuickEquipSlot::OnFixButton() {
  // Has to be set before ShowEquip2(), which uses packId to find the saved picks and to write the
  // title.
  owner_.packId = id;
  owner_.ShowEquip2();
}

// --- an item of the pack editor ----------------------------------------------------------------

ZOR_DemoPackItem::ZOR_DemoPackItem(KIND kind_, int id_, ZOR_QuickEquip& owner)
    : kind(kind_), st(shopTypeOf(kind_)), id(id_), owner_(owner) {}

// Runs on each refresh of the editor, so an item bought since the last opening loses its lock.
// Without a player record nothing counts as owned and the item stays locked and disabled.
void ZOR_DemoPackItem::onEnable() {
  if (ui::Image* s = itemSprite.get()) s->sprite = id < 0 ? std::string(sprites::kClose) : kindName(kind) + std::to_string(id);
  itemString = std::string(shopTypeName(st)) + std::to_string(id);
  const PlayerPersistentData* player = owner_.player();
  const bool owned = player && player->hasShopItem(itemString, id);
  if (ui::Image* l = lockGo.get()) l->setVisible(!owned);
  if (ui::Button* b = itemButton.get()) b->setInteractable(owned);
}

// Goes through the panel and not straight to the controller, so that the panel's dollId, vehicleId
// and kitId follow the tap and its "doll first" check applies.
void ZOR_DemoPackItem::OnSelectButton() {
  switch (kind) {
    case KIND::doll: owner_.CreateDoll(id, false); break;
    case KIND::vehicle: owner_.createVehicle(id); break;
    case KIND::kit: owner_.createKit(id); break;
  }
}

// --- the panel ---------------------------------------------------------------------------------

ZOR_QuickEquip::ZOR_QuickEquip() = default;
// Defined here, where the widget and controller types that the header only declares are complete.
ZOR_QuickEquip::~ZOR_QuickEquip() = default;

// Pointers set beforehand are kept; only empty ones are looked up. The controller should exist by
// now, as the state subscription is made nowhere else. dataFolder is not looked up: while it is
// null, loadThumbnail() finds no picture.
void ZOR_QuickEquip::awake() {
  if (!gameFlowData) gameFlowData = GameFlowData::instance(engine());
  if (!playerPersistentData) playerPersistentData = PlayerPersistentData::instance(engine());
  if (GameController* gc = controller())
    stateChange_ = gc->OnStateChange.subscribe([this](GAMESTATE s) { onStateChange(s); });
}

void ZOR_QuickEquip::onDestroy() {
  // Dropped before the vectors are cleared, so a state change can no longer reach a half-emptied
  // panel.
  stateChange_ = {};
  slots_.clear();
  items_.clear();
}

// Looks the controller up again whenever the Ref is empty, so it may appear later than this panel.
// Callers still have to check for nullptr.
GameController* ZOR_QuickEquip::controller() {
  if (!gameController) gameController = GameController::instance(engine());
  return gameController.get();
}

void ZOR_QuickEquip::onStateChange(GAMESTATE s) {
  if (ui::Button* b = quickEquipButton.get()) b->setVisible(s == GAMESTATE::PREGAME_READY);
  // Leaving the setup (a launch, a pause) closes the panels; the editor gives the doll back.
  if (s != GAMESTATE::PREGAME_READY) {
    // The editor closes first because HideEquip2() can bring the pack list back; HideEquip1()
    // after it makes sure the list ends up hidden.
    if (editorShown()) HideEquip2();
    HideEquip1();
  }
}

// Waits for the picture that OnSaveButton() asked for. While the service reports a pending shot
// nothing happens; after that, or if the service is gone, the slots reload once and the flag is
// cleared.
void ZOR_QuickEquip::update() {
  if (!thumbnailPending_) return;
  TakeScreenShot* shots = TakeScreenShot::instance(engine());
  if (shots && shots->pending()) return;
  thumbnailPending_ = false;
  refreshSlots();
}

void ZOR_QuickEquip::notice(const std::string& text) {
  // Stored before the event is raised, so a listener that reads lastNotice() already sees the new
  // text.
  lastNotice_ = text;
  OnNotice(text);
}

// A panel that has not been built counts as hidden, here and in the two checks below.
bool ZOR_QuickEquip::listShown() const {
  ui::Widget* w = equip1Panel.get();
  return w && w->visible();
}

bool ZOR_QuickEquip::editorShown() const {
  ui::Widget* w = equip2Panel.get();
  return w && w->visible();
}

bool ZOR_QuickEquip::popupShown() const {
  ui::Widget* w = alertPopup.get();
  return w && w->visible();
}

// Each slot reads and decodes its file again, so this belongs to openings and saves and not to a
// per-frame path.
void ZOR_QuickEquip::refreshSlots() {
  for (ZOR_QuickEquipSlot& s : slots_) s.onEnable();
}

// Rechecks ownership of each item and puts the pack's number behind the title text.
void ZOR_QuickEquip::refreshEditor() {
  for (ZOR_DemoPackItem& i : items_) i.onEnable();
  if (ui::Label* l = editorTitle.get(); l && gameFlowData)
    l->setText(gameFlowData->text("packedit") + " " + std::to_string(packId));
}

// Refuses while the editor is visible, so HideEquip2() must hide its panel before it calls here.
void ZOR_QuickEquip::ShowEquip1() {
  // The editor borrows the dismount's doll: it gives it back when it closes, not here.
  if (editorShown()) return;
  if (ui::Widget* w = equip1Panel.get()) {
    w->setVisible(true);
    w->bringToFront();
  }
  if (ui::Widget* w = equip2Panel.get()) w->setVisible(false);
  refreshSlots();
}

void ZOR_QuickEquip::HideEquip1() {
  if (ui::Widget* w = equip1Panel.get()) w->setVisible(false);
}

// The vehicle comes from the controller's last id, the doll and kit from the objects in the scene.
// The fallbacks differ on purpose of meaning: a missing kit is -1, "none", while a missing doll
// falls back to id 0. Without a controller the defaults of Setup are returned.
ZOR_QuickEquip::Setup ZOR_QuickEquip::currentSetup() {
  Setup s;
  GameController* gc = controller();
  if (!gc) return s;
  const Doll* doll = gc->currentDoll.get();
  s.doll = doll ? doll->id : 0;
  s.vehicle = gc->lastVehicleID;
  const InstantiateObject* kit = gc->currentKit.get();
  s.kit = kit ? kit->id : -1;
  s.recordedDoll = playerPersistentData ? playerPersistentData->LastDoll() : s.doll;
  return s;
}

// The doll is made first, then the record is set, so that whatever createDoll() recorded is
// overwritten. With doll 9 in the scene and doll 2 in the record, doll 9 comes back and the record
// says 2. Vehicle and kit follow for the new doll.
void ZOR_QuickEquip::restore(const Setup& s) {
  GameController* gc = controller();
  if (!gc) return;
  gc->createDoll(s.doll, false);
  // The record remembers what it did before the editor, also under a hero on trial.
  if (PlayerPersistentData* player = playerPersistentData) player->setLastDoll(s.recordedDoll);
  gc->createVehicle(s.vehicle);
  gc->createKit(s.kit);
}

void ZOR_QuickEquip::ShowEquip2() {
  if (ui::Widget* w = equip2Panel.get()) {
    w->setVisible(true);
    w->bringToFront();
  }
  if (ui::Widget* w = equip1Panel.get()) w->setVisible(false);
  if (ui::Widget* p = alertPopup.get()) p->setVisible(false);
  // Guards against a second opening without a close, which would otherwise keep the editor's own
  // picks as the setup to return to. It also has to run before the first CreateDoll() below
  // changes the scene.
  if (!keptValid_) {
    kept_ = currentSetup();
    keptValid_ = true;
  }
  // Each opening starts without picks. Until a doll is picked, createVehicle() and createKit()
  // refuse and show the popup.
  dollId = vehicleId = kitId = -1;
  // Editing a saved pack starts from what it holds, as far as it can still be used.
  if (playerPersistentData) {
    const std::vector<PlayerPackData> packs = playerPersistentData->ppList();
    if (const PlayerPackData* pack = findPack(packs, packId)) {
      auto owned = [&](SHOP_TYPE t, int id) {
        return id >= 0 && gameFlowData && gameFlowData->findItem(t, id) &&
               playerPersistentData->hasShopItem(itemKey(t, id), id);
      };
      if (owned(SHOP_TYPE::DOLL, pack->dollId)) CreateDoll(pack->dollId, false);
      // Without a usable doll the pack's vehicle and kit are left out too, which also avoids
      // raising the popup on opening. For a pack with doll 4, an unowned vehicle 2 and an owned
      // kit 1, the calls are CreateDoll(4), createVehicle(-1) and createKit(1).
      if (dollId >= 0) {
        createVehicle(owned(SHOP_TYPE::VEHICLE, pack->vehicleId) ? pack->vehicleId : -1);
        createKit(owned(SHOP_TYPE::KIT, pack->kitId) ? pack->kitId : -1);
      }
    }
  }
  refreshEditor();
}

void ZOR_QuickEquip::HideEquip2() {
  if (ui::Widget* w = equip2Panel.get()) w->setVisible(false);
  if (ui::Widget* p = alertPopup.get()) p->setVisible(false);
  if (keptValid_) {
    // Cleared before restoring, so a repeated or nested call does not restore a second time and
    // the next opening takes a fresh copy.
    keptValid_ = false;
    restore(kept_);
  }
  // Leaving the setup closes everything; otherwise the list comes back.
  GameController* gc = controller();
  if (gc && gc->State() == GAMESTATE::PREGAME_READY) ShowEquip1();
}

// Remembers the pick, then rebuilds the setup around it. vehicleId and kitId may be -1 here, which
// passes "none" on. The controller is called directly, since the panel's own createVehicle() and
// createKit() would only store the same ids again.
void ZOR_QuickEquip::CreateDoll(int id, bool tryDoll) {
  GameController* gc = controller();
  if (!gc) return;
  dollId = id;
  if (ui::Widget* p = alertPopup.get()) p->setVisible(false);
  gc->createDoll(id, tryDoll);
  // The editor's vehicle and kit stay with the new doll.
  gc->createVehicle(vehicleId);
  gc->createKit(kitId);
  if (const Doll* doll = gc->currentDoll.get()) lastSelectedPose = doll->currentPose;
}

// Restarting the tweens lets a second tap during the fade begin anew: 1.5 seconds of full view,
// then 0.6 seconds of fading, after which the tween's callback hides the popup.
void ZOR_QuickEquip::showAlertPopup() {
  ui::Widget* p = alertPopup.get();
  if (!p) return;
  p->setVisible(true);
  p->bringToFront();
  for (const auto& t : p->tweens()) t->restart();
}

// The pick is stored only after the check, so a refused tap leaves vehicleId as it was. An id of
// -1 is accepted and means "no vehicle"; createKit() keeps the same rule.
void ZOR_QuickEquip::createVehicle(int id) {
  GameController* gc = controller();
  if (dollId < 0 || !gc) {
    showAlertPopup();
    return;
  }
  vehicleId = id;
  gc->createVehicle(id);
}

void ZOR_QuickEquip::createKit(int id) {
  GameController* gc = controller();
  if (dollId < 0 || !gc) {
    showAlertPopup();
    return;
  }
  kitId = id;
  gc->createKit(id);
}

// The picture and the pack are stored independently: the pack is written even when no screenshot
// service exists. Picks still at -1 are stored as they are, and OnUseButton() passes over them
// later.
void ZOR_QuickEquip::OnSaveButton() {
  if (TakeScreenShot* shots = TakeScreenShot::instance(engine())) {
    shots->TakeScreenShotStatic(kThumbSide, kThumbSide, packId);
    thumbnailPending_ = true;
  }
  PlayerPackData pack;
  pack.SetPlayerPackData(packId, dollId, vehicleId, kitId);
  // A missing player record counts as a failed save and leads to the "packnotsaved" text.
  const bool saved = playerPersistentData && playerPersistentData->WritePlayerPack(pack);
  if (gameFlowData) notice(gameFlowData->text(saved ? "packsaved" : "packnotsaved"));
}

// Overwrites the panel's packId and picks with the live setup and then takes the editor's save
// path. The refresh at the end updates the icons right away; the new picture can follow later
// through update().
void ZOR_QuickEquip::saveCurrent(int id) {
  const Setup s = currentSetup();
  packId = id;
  dollId = s.doll;
  vehicleId = s.vehicle;
  kitId = s.kit;
  OnSaveButton();
  refreshSlots();
}

// --- widgets -----------------------------------------------------------------------------------

void ZOR_QuickEquip::build(ui::Widget& buttonParent, ui::Widget& parent) {
  // The handlers hold a Ref instead of `this`, so a tap that arrives after the panel is gone does
  // nothing.
  Ref<ZOR_QuickEquip> self(this);
  auto call = [self](auto op) {
    return [self, op] {
      if (ZOR_QuickEquip* q = self.get()) op(*q);
    };
  };
  const std::string_view title = gameFlowData ? std::string_view(gameFlowData->text("quickequip")) : "";

  ui::Button& open = hud::button(buttonParent, kQuickEquipButton, std::string(title), {150, 136}, hud::kGreen,
                                 std::string(sprites::kStar), hud::IconLayout::Above);
  open.setAnchor({0, 0});
  open.setPosition({95, 400});
  open.onClick = call([](ZOR_QuickEquip& q) { q.ShowEquip1(); });
  quickEquipButton = &open;

  // The pack list.
  ui::Panel& dim = hud::dimmer(parent, kQuickEquipPanel);
  dim.setRaycastTarget(true);
  dim.setVisible(false);
  equip1Panel = &dim;
  ui::Panel& card = hud::card(dim, "quickEquipCard", {660, 980});
  card.setAnchor({0, 0});
  card.setPosition({360, 640});
  ui::Label& heading = hud::label(card, "quickEquipTitle", std::string(title), 46, hud::kOrange, true);
  heading.place({0.5f, 0}, {0, 24}, {560, 70});
  const std::string use = gameFlowData ? gameFlowData->text("packuse") : "";
  const std::string save = gameFlowData ? gameFlowData->text("packsave") : "";
  for (int i = 0; i < kPackCount; ++i) {
    const int id = kFirstPack + i;
    slots_.emplace_back(id, *this);
    ZOR_QuickEquipSlot& slot = slots_.back();
    ui::Panel& row = hud::card(card, "packSlot" + std::to_string(id), {620, 236}, hud::kCreamDark);
    // Rows start at 104, 352 and 600; with a height of 236 that leaves a gap of 12 between them.
    row.place({0.5f, 0}, {0, 104 + 248.0f * i}, {620, 236});
    ui::Image& thumb = row.add<ui::Image>("packThumb" + std::to_string(id));
    thumb.place({0, 0.5f}, {20, 0}, {200, 200});
    thumb.cornerRadius = 16;
    thumb.preserveAspect = true;
    slot.img = &thumb;
    ui::Label& number = hud::label(thumb, "packNumber" + std::to_string(id), std::to_string(id), 40, hud::kInk);
    number.place({0, 0}, {6, 4}, {50, 50});
    for (int k = 0; k < 3; ++k) {
      ui::Image& icon = row.add<ui::Image>("packIcon" + std::to_string(id) + "_" + std::to_string(k));
      icon.place({0, 0}, {240 + 76.0f * k, 24}, {70, 70});
      icon.preserveAspect = true;
      slot.icons[k] = &icon;
    }
    // The handler keeps an index because slots_ can move its elements when it grows, which would
    // leave a stored reference dangling. It is checked on each tap because onDestroy() empties the
    // vector.
    const size_t at = slots_.size() - 1;
    auto slotCall = [self, at](void (*op)(ZOR_QuickEquip&, ZOR_QuickEquipSlot&)) {
      return [self, at, op] {
        ZOR_QuickEquip* q = self.get();
        if (q && at < q->slots_.size()) op(*q, q->slots_[at]);
      };
    };
    ui::Button& apply = hud::button(row, packWidgetName("packApply", id), use, {170, 100}, hud::kGreen);
    apply.place({0, 1}, {240, -20}, {170, 100});
    apply.onClick = slotCall([](ZOR_QuickEquip& q, ZOR_QuickEquipSlot& s) {
      const std::vector<std::string> skipped = s.OnUseButton();
      if (skipped.empty() || !q.gameFlowData) return;
      std::string list;
      // The separator goes in front of each name but the first, so two skipped items read "first,
      // second".
      for (const std::string& item : skipped) list += (list.empty() ? "" : ", ") + item;
      q.notice(q.gameFlowData->text("packskipped") + "\n" + list);
    });
    ui::Button& saveButton = hud::button(row, packWidgetName("packSave", id), save, {170, 100}, hud::kBlue);
    saveButton.place({0, 1}, {420, -20}, {170, 100});
    saveButton.onClick = slotCall([](ZOR_QuickEquip& q, ZOR_QuickEquipSlot& s) { q.saveCurrent(s.id); });
    ui::Button& edit =
        hud::button(row, packWidgetName("packEdit", id), "", {80, 80}, hud::kPurple, std::string(sprites::kArrow));
    edit.place({1, 0}, {-16, 16}, {80, 80});
    edit.onClick = slotCall([](ZOR_QuickEquip&, ZOR_QuickEquipSlot& s) { s.OnFixButton(); });
  }
  ui::Button& close = hud::button(card, "quickEquipClose", "", {120, 110}, hud::kRed, std::string(sprites::kClose));
  close.place({0.5f, 1}, {0, -20}, {120, 110});
  close.onClick = call([](ZOR_QuickEquip& q) { q.HideEquip1(); });

  buildEditor(parent);
}

void ZOR_QuickEquip::buildEditor(ui::Widget& parent) {
  Ref<ZOR_QuickEquip> self(this);
  // The editor leaves the upper half of the screen open, where the doll stands; a light
  // veil takes the taps there so the buttons under it wait until the editor closes.
  ui::Panel& layer = hud::dimmer(parent, kPackEditor);
  layer.setColor({0, 0, 0, 0.12f});
  layer.setRaycastTarget(true);
  layer.setVisible(false);
  equip2Panel = &layer;
  ui::Panel& card = hud::card(layer, "packEditorCard", {700, 620});
  card.setAnchor({0, 0});
  card.setPosition({360, 950});
  ui::Label& heading = hud::label(card, "packEditorTitle", "", 38, hud::kOrange, true);
  heading.place({0.5f, 0}, {0, 12}, {560, 56});
  editorTitle = &heading;

  // `none` puts a "none" button at the head of the row. Dolls go without one, since the vehicle
  // and the kit need a doll to be picked.
  struct Row {
    ZOR_DemoPackItem::KIND kind;
    const std::vector<Ref<InstantiateObject>>* pool;
    bool none;
  };
  const Row rows[] = {{ZOR_DemoPackItem::KIND::doll, gameFlowData ? &gameFlowData->dollPool : nullptr, false},
                      {ZOR_DemoPackItem::KIND::vehicle, gameFlowData ? &gameFlowData->vehiclePool : nullptr, true},
                      {ZOR_DemoPackItem::KIND::kit, gameFlowData ? &gameFlowData->kitPool : nullptr, true}};
  std::vector<std::pair<ZOR_DemoPackItem::KIND, int>> ids;
  for (int r = 0; r < 3; ++r) {
    ui::ScrollView& scroll = card.add<ui::ScrollView>(std::string("packRow_") + kindName(rows[r].kind));
    scroll.horizontal = true;
    scroll.vertical = false;
    // The rows sit at 76, 214 and 352; each is 128 high, which leaves 10 between them.
    scroll.place({0.5f, 0}, {0, 76 + 138.0f * r}, {660, 128});
    ui::Grid& grid = scroll.content().add<ui::Grid>(std::string("packGrid_") + kindName(rows[r].kind));
    grid.setAnchor({0, 0});
    grid.setPivot({0, 0});
    grid.setPosition({0, 0});
    grid.alignment = {0, 0};
    grid.cellSize = {124, 124};
    grid.fitContent = true;
    // Ids are gathered first so that -1 leads the row and empty pool entries drop out. Without a
    // catalogue, the vehicle and kit rows still get their "none" button and the doll row stays
    // empty.
    std::vector<int> itemIds;
    if (rows[r].none) itemIds.push_back(-1);
    if (rows[r].pool)
      for (const auto& item : *rows[r].pool)
        if (const InstantiateObject* tpl = item.get()) itemIds.push_back(tpl->id);
    for (int id : itemIds) {
      items_.emplace_back(rows[r].kind, id, *this);
      ZOR_DemoPackItem& item = items_.back();
      // Gives names such as "packItem_kitNone" and "packItem_kit5".
      std::string name = std::string("packItem_") + kindName(rows[r].kind) + (id < 0 ? "None" : std::to_string(id));
      ui::Button& b = hud::button(grid, name, "", {116, 116}, hud::kCream);
      ui::Image& pic = b.add<ui::Image>("packItemPicture");
      pic.stretch(10, 10, 10, 10);
      pic.preserveAspect = true;
      ui::Image& lock = b.add<ui::Image>("packItemLock", std::string(sprites::kLock));
      lock.place({1, 0}, {-4, 4}, {44, 44});
      item.itemButton = &b;
      item.itemSprite = &pic;
      item.lockGo = &lock;
      // An index again, for the same reason as in the pack list: items_ is still growing while the
      // buttons are made.
      const size_t at = items_.size() - 1;
      b.onClick = [self, at] {
        ZOR_QuickEquip* q = self.get();
        if (q && at < q->items_.size()) q->items_[at].OnSelectButton();
      };
    }
    // Laid out once per row, after its last button was added.
    grid.reposition();
  }

  ui::Button& saveButton = hud::button(card, "packEditorSave", gameFlowData ? gameFlowData->text("packsave") : "",
                                       {220, 100}, hud::kGreen, std::string(sprites::kCheck), hud::IconLayout::Left);
  saveButton.place({0.5f, 1}, {130, -16}, {220, 100});
  saveButton.onClick = [self] {
    if (ZOR_QuickEquip* q = self.get()) q->OnSaveButton();
  };
  ui::Button& close = hud::button(card, "packEditorClose", "", {120, 100}, hud::kRed, std::string(sprites::kClose));
  close.place({0.5f, 1}, {-130, -16}, {120, 100});
  close.onClick = [self] {
    if (ZOR_QuickEquip* q = self.get()) q->HideEquip2();
  };

  // "Choose a doll first", faded in over the editor.
  ui::Panel& popup = hud::card(layer, "packNoDollPopup", {520, 120}, hud::kYellow);
  popup.setAnchor({0, 0});
  popup.setPosition({360, 560});
  ui::Label& text = hud::label(popup, "packNoDollText", gameFlowData ? gameFlowData->text("packnodoll") : "", 34,
                               hud::kInk);
  text.stretch(10, 10, 10, 10);
  ui::Tween& fade = popup.addTween(ui::TweenProperty::Alpha);
  fade.setAlphas(1, 0);
  fade.delay = 1.5f;
  fade.duration = 0.6f;
  fade.realTime = true;
  // The callback holds a Ref to the popup, so it does not depend on the widget still being there.
  Ref<ui::Widget> popupRef(&popup);
  fade.onFinished = [popupRef] {
    if (ui::Widget* p = popupRef.get()) p->setVisible(false);
  };
  popup.setVisible(false);
  alertPopup = &popup;
}

}  // namespace rf
