/*
 * Assembles the whole menu in code: the main panel, level list, shop, dialogs, mission popup,
 * achievements, toast and daily systems. One inactive object carries the behaviours, and its
 * controller receives references to the widgets as they are built. The object is activated last,
 * when everything its behaviours look for at wake-up exists. Captions that depend on the language
 * are created empty and registered with the controller's MenuMultilang, which fills them in.
 */
#include "game/menu/menu_scene.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/daily/daily_menu.h"
#include "game/gameplay/check_network.h"
#include "game/gameplay/game_flow_data.h"
#include "game/ingame_ui/hud_style.h"
#include "game/menu/achievement_panel.h"
#include "game/menu/level_controller.h"
#include "game/menu/menu_logo.h"
#include "game/menu/menu_presentation.h"
#include "game/menu/menu_services.h"
#include "game/menu/menu_shop_ui.h"
#include "game/menu/menu_ui_controller.h"
#include "game/menu/physic_visual_menu.h"
#include "game/presentation/sprite_names.h"

namespace rf {

// Settled at compile time by RAGFALL_DEVELOPER; the menu uses it to decide whether the coin button
// exists at all.
bool developerBuild() {
#ifdef RAGFALL_DEVELOPER
  return true;
#else
  return false;
#endif
}

namespace {

using hud::onClick;

std::string sprite(std::string_view s) { return std::string(s); }

/// A caption whose text the menu's language captions set, under its key.
ui::Label& caption(ui::Widget& parent, const std::string& name, const std::string& key, float size, Color colour,
                   MenuMultilang& lang) {
  ui::Label& l = hud::label(parent, name, "", size, colour, true);
  // Registration is what gives the label its text: it stays blank until ChangeLanguage runs, and
  // is set again at each later change.
  lang.moreCaptions.emplace_back(&l, key);
  return l;
}

/// A button whose caption is the language text of `key`.
ui::Button& textButton(ui::Widget& parent, const std::string& name, const std::string& key, ui::Vec2 size, Color face,
                       MenuMultilang& lang, const std::string& icon = {},
                       hud::IconLayout layout = hud::IconLayout::Left) {
  ui::Button& b = hud::button(parent, name, "", size, face, icon, layout);
  // The button's own label is registered, so the caption argument above can stay empty.
  lang.moreCaptions.emplace_back(&b.label(), key);
  return b;
}

// Builds one entry of the level list without any level's data and hands back references to the
// parts that vary. The index is not used, so every entry starts out the same.
LevelItemUI::Widgets levelEntry(ui::Widget& grid, int /*index*/) {
  LevelItemUI::Widgets w;
  // The name is set once the entry knows its id.
  ui::Button& entry = hud::button(grid, "levelEntry", "", {300, 290}, hud::kCream);
  w.button = &entry;
  ui::Image& pic = entry.add<ui::Image>("levelPicture");
  pic.place({0.5f, 0}, {0, 18}, {240, 160});
  pic.preserveAspect = true;
  w.picture = &pic;
  ui::Label& name = hud::label(entry, "levelName", "", 28, hud::kInk);
  name.place({0.5f, 0}, {0, 184}, {280, 40});
  w.name = &name;
  ui::Image& priceBg = entry.add<ui::Image>("levelPriceBackground");
  priceBg.place({0.5f, 1}, {0, -14}, {200, 54});
  priceBg.cornerRadius = 27;
  w.priceBackground = &priceBg;
  ui::Image& coin = priceBg.add<ui::Image>("levelCoin", sprite(sprites::kCoin));
  coin.place({0, 0.5f}, {10, 0}, {40, 40});
  w.coinIcon = &coin;
  ui::Label& price = hud::label(priceBg, "levelPrice", "", 30, hud::kWhite, true);
  price.place({0.5f, 0.5f}, {20, 0}, {150, 50});
  w.price = &price;
  ui::Image& lock = entry.add<ui::Image>("levelLock");
  // Covers the entry except for an 8 unit rim. The trial and mission buttons below are added to
  // the entry and not to this overlay, so hiding the overlay does not hide them.
  lock.stretch(8, 8, 8, 8);
  lock.setColor({0.1f, 0.11f, 0.14f, 0.55f});
  lock.cornerRadius = 20;
  ui::Image& lockIcon = lock.add<ui::Image>("levelLockIcon", sprite(sprites::kLock));
  lockIcon.place({0.5f, 0}, {0, 50}, {90, 90});
  w.lockOverlay = &lock;
  ui::Button& trial =
      hud::button(entry, "levelTrial", "", {220, 60}, hud::kPurple, sprite(sprites::kVideo), hud::IconLayout::Left);
  trial.place({0.5f, 0}, {0, 26}, {220, 60});
  // Starts hidden, so it appears only when something turns it on for this entry.
  trial.setVisible(false);
  w.trialButton = &trial;
  w.trialCaption = &trial.label();
  ui::Button& alert = hud::button(entry, "levelMission", "!", {56, 56}, hud::kRed);
  alert.place({1, 0}, {-6, 6}, {56, 56});
  w.missionAlert = &alert;
  return w;
}

// The shop's counterpart of levelEntry. The lock here is an icon in the corner and not a cover,
// and the coin is not handed back, because as a child of the price background it goes with that.
ShopItemMenu::Widgets shopEntry(ui::Widget& grid) {
  ShopItemMenu::Widgets w;
  ui::Button& entry = hud::button(grid, "shopEntry", "", {200, 250}, hud::kCream);
  w.button = &entry;
  ui::Image& pic = entry.add<ui::Image>("shopPicture");
  pic.place({0.5f, 0}, {0, 14}, {170, 130});
  pic.preserveAspect = true;
  w.picture = &pic;
  ui::Label& name = hud::label(entry, "shopName", "", 24, hud::kInk);
  name.place({0.5f, 0}, {0, 150}, {190, 34});
  w.name = &name;
  ui::Image& priceBg = entry.add<ui::Image>("shopPriceBackground");
  priceBg.place({0.5f, 1}, {0, -10}, {170, 48});
  priceBg.cornerRadius = 24;
  w.priceBackground = &priceBg;
  ui::Image& coin = priceBg.add<ui::Image>("shopCoin", sprite(sprites::kCoin));
  coin.place({0, 0.5f}, {8, 0}, {34, 34});
  ui::Label& price = hud::label(priceBg, "shopPrice", "", 26, hud::kWhite, true);
  price.place({0.5f, 0.5f}, {16, 0}, {130, 44});
  w.price = &price;
  ui::Image& lock = entry.add<ui::Image>("shopLock", sprite(sprites::kLock));
  lock.place({1, 0}, {-8, 8}, {56, 56});
  w.lockOverlay = &lock;
  return w;
}

}  // namespace

// The order matters in a few places: widgets are placed before the entrance animation may read
// their positions, the toast is handed to the achievements panel after both exist, and activation
// comes last.
MenuScene installMenuScene(Scene& scene, ui::Widget& parent) {
  MenuScene out;
  ui::Widget& root = hud::layer(parent, kMenuUiRoot);
  out.root = &root;

  installMenuShowcase(scene);
  GameObject& obj = scene.createObject("MenuUIController");
  obj.addComponent<AudioSource>();
  obj.addComponent<CheckNetworkPause>();
  // The controller's awake runs at once; its widgets must exist by then.
  obj.setActive(false);
  auto& menu = obj.addComponent<MenuUIController>();
  out.controller = &menu;
  // The click handlers below keep this reference and not the controller's address, since a handler
  // can outlive this function; each looks the controller up again when clicked.
  Ref<MenuUIController> m(&menu);
  // Both this and lang are references into the controller, so the assignments below fill its own
  // members directly.
  MenuUIController::Widgets& w = menu.widgets;
  MenuMultilang& lang = menu.menuLang;
  w.root = &root;

  // Main panel: the title, the play button, the shop and editor, the toggles.
  ui::Widget& main = hud::layer(root, "mainPanel");
  w.mainPanel = &main;
  // The logo's behaviours join the controller's object and therefore wake together with it at the
  // end.
  installMenuLogo(obj, main);
  ui::Label& tap = hud::label(main, "lbtap", "", 34, hud::kCream, true);
  lang.lbtap = &tap;
  tap.place({0.5f, 0}, {0, 330}, {600, 50});

  ui::Button& play =
      textButton(main, "playButton", "selectlevel", {460, 140}, hud::kGreen, lang, sprite(sprites::kPlay));
  play.place({0.5f, 0}, {0, 560}, {460, 140});
  onClick(play, m, &MenuUIController::ShowLevels);
  ui::Button& shop = textButton(main, "shopButton", "shop", {460, 120}, hud::kBlue, lang, sprite(sprites::kCoin));
  shop.place({0.5f, 0}, {0, 730}, {460, 120});
  // The shop is created further down, so the handler looks for it at the click and not now.
  shop.onClick = [m] {
    if (MenuUIController* c = m.get(); c && c->shop) c->shop->ShowShopChar();
  };
  ui::Button& editor =
      textButton(main, "editorButton", "custommap", {460, 120}, hud::kPurple, lang, sprite(sprites::kMap));
  editor.place({0.5f, 0}, {0, 880}, {460, 120});
  onClick(editor, m, &MenuUIController::ShowEditorMode);
  // This label and the next share one spot, so only one of them should be visible at a time. The
  // number is fixed text here and does not follow a value kept elsewhere.
  ui::Label& locked = hud::label(editor, "editorLocked", "10000", 26, hud::kYellow, true);
  locked.place({1, 0}, {-10, -6}, {140, 34});
  ui::Label& unlocked = hud::label(editor, "editorUnlocked", "", 26, hud::kGreen, true);
  lang.moreCaptions.emplace_back(&unlocked, "open");
  unlocked.place({1, 0}, {-10, -6}, {140, 34});
  w.editorLocked = &locked;
  w.editorUnlocked = &unlocked;

  ui::Button& sound = hud::button(main, "soundToggle", "♪", {110, 110}, hud::kOrange);
  sound.place({0, 1}, {40, -60}, {110, 110});
  onClick(sound, m, &MenuUIController::Sound);
  w.soundToggle = &sound;
  ui::Button& slow = hud::button(main, "slowToggle", "", {110, 110}, hud::kOrange, sprite(sprites::kLightning));
  slow.place({0, 1}, {170, -60}, {110, 110});
  onClick(slow, m, &MenuUIController::Slow);
  w.slowToggle = &slow;
  // In other builds coinButton stays unset, so code that uses it has to allow for that.
  if (developerBuild()) {
    ui::Button& coins = hud::button(main, "coinButton", "+1M", {150, 90}, hud::kYellow, sprite(sprites::kCoin));
    coins.place({1, 1}, {-40, -70}, {150, 90});
    onClick(coins, m, &MenuUIController::OnCoinButton);
    w.coinButton = &coins;
  }
  // The meta-game's buttons wait for their panels; their dots already follow the record.
  auto& dots = obj.addComponent<MenuButtonAnimation>();
  // The order must match the ids in MenuButtonAnimation::CheckNotifications: 0 achievements, 1
  // wheel, 2 online bonus.
  const char* metaButtons[] = {"achievementsButton", kWheelButton, "onlineBonusButton"};
  for (int i = 0; i < 3; ++i) {
    ui::Button& b = hud::button(main, metaButtons[i], "", {110, 110}, hud::kPurple, sprite(sprites::kStar));
    // The three buttons stand 130 units apart, at 420, 550 and 680.
    b.place({1, 0}, {-40, 420 + 130.0f * i}, {110, 110});
    // Only the achievements button starts visible and gets its handler here; the other two are
    // built hidden.
    b.setVisible(i == 0);
    if (i == 0) onClick(b, m, &MenuUIController::ShowAchie);
    ui::Image& dot = b.add<ui::Image>("dot" + std::to_string(i), sprite(sprites::kCircle));
    dot.place({1, 0}, {4, -4}, {34, 34});
    dot.setColor(hud::kRed);
    // Hidden until the first CheckNotifications reads the player record.
    dot.setVisible(false);
    dots.dots[i] = &dot;
  }

  // The order here is the order of the entrance: play rises at once and the slow toggle, fifth,
  // after 0.48 s. It comes after the buttons are placed, because PlayEntrance takes their current
  // positions as the ones to end at.
  for (ui::Widget* b : std::vector<ui::Widget*>{&play, &shop, &editor, &sound, &slow}) dots.buttons.emplace_back(b);
  installMenuServiceButtons(obj, main, root, lang, m);

  // Level list.
  ui::Panel& levels = hud::card(root, "levelPanel", {700, 1100}, hud::kCreamDark);
  // With the pivot at the top centre, x = 360 puts the 700 wide panel between 10 and 710.
  levels.setAnchor({0, 0});
  levels.setPivot({0.5f, 0});
  levels.setPosition({360, 120});
  levels.setVisible(false);
  w.levelPanel = &levels;
  ui::Label& title = hud::label(levels, "lbtitleselectmap", "", 52, hud::kOrange, true);
  lang.lbtitleselectmap = &title;
  title.place({0.5f, 0}, {0, 20}, {560, 80});
  ui::ScrollView& scroll = levels.add<ui::ScrollView>("levelScroll");
  // The side insets leave 660 units. Two columns of 320 starting at 10 end at 650, so the list has
  // equal margins.
  scroll.stretch(20, 110, 20, 150);
  w.levelScroll = &scroll;
  ui::Grid& grid = scroll.content().add<ui::Grid>("levelGrid");
  grid.setAnchor({0, 0});
  grid.setPivot({0, 0});
  grid.setPosition({10, 0});
  grid.alignment = {0, 0};
  grid.maxPerLine = 2;
  grid.cellSize = {320, 310};
  grid.fitContent = true;
  w.levelGrid = &grid;
  // Passed as a function, so the controller can make an entry whenever it needs one without
  // knowing the layout.
  w.makeLevelEntry = levelEntry;
  ui::Button& back = hud::button(levels, "backButton", "", {120, 110}, hud::kBlue, sprite(sprites::kArrow));
  back.place({0, 1}, {30, -20}, {120, 110});
  if (ui::Widget* icon = back.find("backButton_icon")) icon->setRotation(180);
  onClick(back, m, &MenuUIController::HideLevels);

  // The shop: four category tabs over a scrolling grid of items.
  ui::Panel& shopPanel = hud::card(root, "shopPanel", {700, 1100}, hud::kCreamDark);
  shopPanel.setAnchor({0, 0});
  shopPanel.setPivot({0.5f, 0});
  shopPanel.setPosition({360, 120});
  // Gathers the shop's widgets and is moved into MenuShopUI once complete, so nothing may be added
  // to it after that.
  MenuShopUI::Widgets sw;
  sw.mainPanel = &main;
  sw.shopPanel = &shopPanel;
  struct Tab {
    const char* name;
    const char* label;
    // Points at the MenuMultilang field that takes this tab's label, which lets one loop fill four
    // different fields.
    Ref<ui::Label>* caption;
    void (MenuShopUI::*show)();
  };
  // lbkit carries the props' caption and lbprop the kits' (see MenuMultilang).
  const Tab tabs[] = {{"shopDollTab", "lbchar", &lang.lbchar, &MenuShopUI::ShowShopChar},
                      {"shopVehicleTab", "lbveh", &lang.lbveh, &MenuShopUI::ShowShopVehicle},
                      {"shopKitTab", "lbprop", &lang.lbprop, &MenuShopUI::ShowShopItem},
                      {"shopPropTab", "lbkit", &lang.lbkit, &MenuShopUI::ShowShopProp}};
  for (int i = 0; i < 4; ++i) {
    ui::Button& tab = hud::button(shopPanel, tabs[i].name, "", {156, 90}, hud::kOrange);
    // The tabs start at 20, 186, 352 and 518; the last ends at 674, inside the 700 wide panel.
    tab.place({0, 0}, {20 + 166.0f * i, 24}, {156, 90});
    // The caption is a label of its own, stretched over the tab, and the button's own caption
    // stays empty.
    ui::Label& l = hud::label(tab, tabs[i].label, "", 28, hud::kWhite, true);
    l.stretch();
    *tabs[i].caption = &l;
    // The method pointer is copied into the handler, because the tabs array is gone by the time of
    // a click.
    tab.onClick = [m, op = tabs[i].show] {
      if (MenuUIController* c = m.get(); c && c->shop) (c->shop.get()->*op)();
    };
    sw.tabs[i] = &tab;
  }
  ui::ScrollView& shopScroll = shopPanel.add<ui::ScrollView>("shopScroll");
  // The remaining width of 660 holds exactly three columns of 220, so a wider cell would need
  // fewer columns.
  shopScroll.stretch(20, 130, 20, 150);
  ui::Grid& shopGrid = shopScroll.content().add<ui::Grid>("shopGrid");
  shopGrid.setAnchor({0, 0});
  shopGrid.setPivot({0, 0});
  shopGrid.setPosition({0, 0});
  shopGrid.alignment = {0, 0};
  shopGrid.maxPerLine = 3;
  shopGrid.cellSize = {220, 270};
  shopGrid.fitContent = true;
  sw.grid = &shopGrid;
  sw.makeEntry = shopEntry;
  ui::Button& shopClose =
      hud::button(shopPanel, "shopCloseButton", "", {120, 110}, hud::kBlue, sprite(sprites::kClose));
  shopClose.place({0, 1}, {30, -20}, {120, 110});
  shopClose.onClick = [m] {
    if (MenuUIController* c = m.get(); c && c->shop) c->shop->hide();
  };
  menu.shop = std::make_unique<MenuShopUI>(scene.engine(), std::move(sw));

  // The confirmation dialog.
  ui::Panel& dim = hud::dimmer(root, "buyDialog");
  ui::Panel& card = hud::card(dim, "buyCard", {560, 420});
  // The card grows from 0.6 to full size with a slight overshoot. It uses real time, so the pop
  // keeps its speed when the time scale changes.
  ui::Tween& pop = card.addTween(ui::TweenProperty::Scale);
  pop.setScales({0.6f, 0.6f}, {1, 1});
  pop.duration = 0.4f;
  pop.realTime = true;
  pop.easing = ui::Ease::OutBack;
  ui::Label& question = caption(card, "buyTitle", "buyconfirm", 40, hud::kInk, lang);
  question.place({0.5f, 0}, {0, 40}, {500, 70});
  ui::Image& coin = card.add<ui::Image>("buyCoin", sprite(sprites::kCoin));
  coin.place({0.5f, 0}, {-110, 140}, {70, 70});
  ui::Label& amount = hud::label(card, "buyPrice", "", 56, hud::kOrange, true);
  amount.place({0.5f, 0}, {40, 136}, {260, 80});
  ui::Button& yes = hud::button(card, "buyYesButton", "", {200, 110}, hud::kGreen, sprite(sprites::kCheck));
  yes.place({0.5f, 1}, {120, -40}, {200, 110});
  ui::Button& no = hud::button(card, "buyNoButton", "", {200, 110}, hud::kRed, sprite(sprites::kClose));
  no.place({0.5f, 1}, {-120, -40}, {200, 110});
  menu.alert = std::make_unique<AlertBuyItem>(AlertBuyItem::Widgets{&dim, &amount, &yes, &no});
  // A plain pointer to an object the controller owns. The handlers test m before using it, which
  // is enough only as long as menu.alert is not replaced during the controller's life.
  AlertBuyItem* alert = menu.alert.get();
  yes.onClick = [m, alert] {
    if (m) alert->OnYesButton();
  };
  no.onClick = [m, alert] {
    if (m) alert->OnNoButton();
  };

  // The mission popup of a level entry.
  ui::Panel& quest = hud::dimmer(root, "missionPopup");
  quest.setVisible(false);
  ui::Panel& questCard = hud::card(quest, "missionCard", {600, 620});
  ui::Label& questText = hud::label(questCard, "missionText", "", 34, hud::kInk);
  questText.place({0.5f, 0}, {0, 30}, {540, 130});
  questText.style.wrap = true;
  ui::Grid& rewards = questCard.add<ui::Grid>("missionRewards");
  rewards.place({0.5f, 0}, {0, 180}, {480, 280});
  rewards.arrangement = ui::Grid::Arrangement::Horizontal;
  // Two rewards take 380 of the 480 units and sit centred; a third would bring the row to 570,
  // wider than the grid.
  rewards.cellSize = {190, 230};
  rewards.alignment = {0.5f, 0};
  ui::Button& questClose =
      hud::button(questCard, "missionCloseButton", "", {200, 100}, hud::kBlue, sprite(sprites::kCheck));
  questClose.place({0.5f, 1}, {0, -30}, {200, 100});
  onClick(questClose, m, &MenuUIController::HideMapQuest);
  menu.levelController = std::make_unique<LevelController>();
  // LevelController only drives these three widgets and does nothing for one that is absent, so
  // all of them are set before the popup can be opened.
  menu.levelController->mapQuest = &quest;
  menu.levelController->missionName = &questText;
  menu.levelController->grid = &rewards;

  // Takes lang because its title is one of the language captions, and main because opening the
  // panel hides the main one.
  menu.achievements = installAchievementsPanel(scene.engine(), root, main, lang);

  // The toast at the top.
  ui::Panel& toast = hud::card(root, "toast", {560, 90}, hud::kInk);
  // The same position the slide starts from: 90 units high, the toast waits above the root's top
  // edge.
  toast.place({0.5f, 0}, {0, -120}, {560, 90});
  toast.setRaycastTarget(false);
  toast.setVisible(false);
  // ZOR_Notification plays every tween on this widget forwards and then in reverse, so any tween
  // added here takes part in both movements. The slide runs in real time, while the stay between
  // is game time.
  ui::Tween& slide = toast.addTween(ui::TweenProperty::Position);
  slide.setPositions({0, -120}, {0, 130});
  slide.duration = 0.35f;
  slide.realTime = true;
  slide.easing = ui::Ease::OutCubic;
  ui::Label& toastText = hud::label(toast, "toastText", "", 30, hud::kYellow);
  toastText.stretch(16, 8, 16, 8);
  auto& notify = obj.addComponent<ZOR_Notification>();
  notify.toast = &toast;
  notify.label = &toastText;
  // The panel was built before the toast, so its reference is filled in here, ahead of activation.
  menu.achievements->toast = &notify;

  // No internet.
  ui::Panel& offline = hud::dimmer(root, "noInternetMenu");
  offline.setVisible(false);
  ui::Panel& offCard = hud::card(offline, "noInternetCard", {560, 380});
  // Registered with lang, so this text changes with the language, whereas the editor's panel reads
  // the same key once when it is built.
  ui::Label& offText = caption(offCard, "noInternetText", "nointernet", 36, hud::kInk, lang);
  offText.place({0.5f, 0}, {0, 50}, {500, 180});
  offText.style.wrap = true;
  ui::Button& offClose = hud::button(offCard, "noInternetClose", "", {200, 100}, hud::kBlue, sprite(sprites::kCheck));
  offClose.place({0.5f, 1}, {0, -40}, {200, 100});
  onClick(offClose, m, &MenuUIController::HideInternetPanel);
  w.noInternet = &offline;

  // The daily systems show their buttons and open their own panels.
  Ref<ZOR_Notification> toastRef(&notify);
  installDailyMenu(scene, root, main, [toastRef](int id) {
    if (ZOR_Notification* n = toastRef.get()) n->SetNotify(id);
  });

  // Last on purpose: the controller wakes with its widgets, shop, alert and popups in place, and
  // MenuButtonAnimation::onEnable finds its list of buttons filled. Activated earlier, the
  // entrance would run over an empty list.
  obj.setActive(true);
  return out;
}

}  // namespace rf
