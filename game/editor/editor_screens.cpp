// The editor scene's objects and screens: the camera and the map's parent, the map list
// with its entries and thumbnails, the name input, the build panel with its palette, doll
// tab and object buttons, the map-name panel after a save, the delete question and the
// no-internet panel. The controller fills and switches them.

#include <algorithm>
#include <optional>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/button.h"
#include "engine/ui/painter.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_input.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/editor/ads_controller_editor.h"
#include "game/editor/example_maps.h"
#include "game/editor/game_editor_controller.h"
#include "game/editor/map_thumbnail.h"
#include "game/editor_data/editor_kinds.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/gameplay/check_network.h"
#include "game/gameplay/game_flow_data.h"
#include "game/ingame_ui/hud_style.h"
#include "game/player/player_persistent_data.h"
#include "game/presentation/sprite_names.h"

namespace rf {

namespace {

// A row's height plus the gap under it is exactly one kMapEntryStep. Row k placed here therefore
// stands at the same y as the gap plus k steps that DeleteLevel slides rows to.
constexpr float kEntryGap = kMapEntryGap, kEntryHeight = kMapEntryStep - kEntryGap;

/// The whole screen under the build panel's buttons: touches on the map.
class EditorTouchSurface : public ui::Widget {
 public:
  // The surface paints nothing of its own, so it has to be made a raycast target to receive
  // presses.
  explicit EditorTouchSurface(std::string name) : ui::Widget(std::move(name)) { setRaycastTarget(true); }
  // Set by installEditorScene just after the surface is added. Each handler fetches the controller
  // anew and does nothing while the reference is empty.
  Ref<GameEditorController> controller;

 protected:
  // A second finger must arrive here as well, because touchDown starts a pinch when it counts two
  // pointers down.
  bool acceptsSecondary() const override { return true; }
  bool onPointerDown(const ui::PointerInfo& info) override {
    // Positions go on in reference coordinates; the controller turns them into world points with
    // the same reference size.
    if (GameEditorController* c = controller.get()) c->touchDown(info.pointerId, info.reference);
    return true;
  }
  void onPointerMove(const ui::PointerInfo& info) override {
    // This stores the newest position and no more. The map reacts in the controller's next update,
    // so several moves within one frame count as one.
    if (GameEditorController* c = controller.get()) c->touchMove(info.pointerId, info.reference);
  }
  void onPointerUp(const ui::PointerInfo& info) override {
    if (GameEditorController* c = controller.get()) c->touchUp(info.pointerId);
  }
  void onPointerCancel() override {
    // A cancel names no pointer, so the controller forgets all of them and ends the grab.
    if (GameEditorController* c = controller.get()) c->touchCancel();
  }
  bool onWheel(float steps) override {
    // The step is taken as handled even when the controller ignores it because a dialog is open.
    if (GameEditorController* c = controller.get()) c->wheel(steps);
    return true;
  }
};

/// A point that follows something in the world (the selected object, a handle), so that
/// scripts can find it; it draws a ring and lets presses through to the map.
class WorldMarker : public ui::Widget {
 public:
  // Anchored at the corner with a centred pivot, so that setPosition with the result of
  // worldToReference puts the middle of the ring on the tracked point.
  WorldMarker(std::string name, Color colour, float radius) : ui::Widget(std::move(name)), radius_(radius) {
    setColor(colour);
    setAnchor({0, 0});
    setPivot({0.5f, 0.5f});
    setSize({radius * 2, radius * 2});
  }

 protected:
  void paint(ui::Painter& p, float alpha) const override {
    // The marker of the selected object has radius 0: it carries a position and draws nothing.
    if (radius_ <= 0) return;
    const Color c = color();
    // The corner radius is half the side, which makes the square a circle: radius 22 gives a 44 x
    // 44 box with corners of 22.
    p.fillRoundedRect({0, 0, radius_ * 2, radius_ * 2}, radius_, {c.r, c.g, c.b, c.a * alpha});
    // The rim takes its strength from the inherited alpha alone and not from the marker's own
    // colour.
    p.strokeRoundedRect({0, 0, radius_ * 2, radius_ * 2}, radius_, 3, {0.11f, 0.1f, 0.13f, alpha});
  }

 private:
  float radius_;
};

/// A dialog card grows into place when its panel is shown.
void addPop(ui::Widget& card) {
  // popIn looks for Scale tweens on the direct children of the dialog, so the card must sit
  // directly in the panel that is shown. One level deeper, it would appear without growing.
  ui::Tween& pop = card.addTween(ui::TweenProperty::Scale);
  pop.setScales({0.6f, 0.6f}, {1, 1});
  pop.duration = 0.3f;
  pop.realTime = true;
  pop.easing = ui::Ease::OutBack;
}

/// A tab that slides between its closed and open places.
void addSlide(ui::Widget& tab) {
  // No end places are set here, because the direction changes with each use: animateTabs hands
  // both ends to the tween before restarting it. The duration is the one the tab button's arrow
  // uses, so arrow and tab finish together.
  ui::Tween& t = tab.addTween(ui::TweenProperty::Position);
  t.duration = editor_tabs::kSlideSeconds;
  t.realTime = true;
  t.easing = ui::Ease::OutCubic;
}

/// Every button of the editor clicks first.
template <class F>
void onClick(ui::Button& b, const Ref<GameEditorController>& c, F f) {
  // The closure holds a reference that can turn out empty and its own copy of f, so whatever f
  // captures must outlive the code that built the button. The sound comes before f, and an action
  // that returns early still clicks.
  b.onClick = [c, f] {
    if (GameEditorController* e = c.get()) {
      e->OnClickButton();
      f(*e);
    }
  };
}

}  // namespace

ui::Widget& addMapEntry(GameEditorController& controller, ui::Widget& content, const LevelEditor& h, int index) {
  Engine& engine = controller.engine();
  // The text table may be missing; each caption then shows its key.
  const GameFlowData* data = GameFlowData::instance(engine);
  auto text = [data](const char* key) { return data ? data->text(key) : std::string(key); };
  Ref<GameEditorController> c(&controller);
  const std::string id = std::to_string(h.id);
  // The whole row is a button that opens the map for editing. Play and delete are buttons of their
  // own lying on it. The map's id is part of every widget name, which keeps the names of different
  // rows apart.
  ui::Button& entry = hud::button(content, "editorMap" + id, "", {640, kEntryHeight}, hud::kCream);
  entry.setAnchor({0, 0});
  entry.setPivot({0, 0});
  entry.setPosition({40, kEntryGap + (kEntryHeight + kEntryGap) * static_cast<float>(index)});
  // The id is copied out because h belongs to a list that rebuildList drops on return, long before
  // a click.
  const int32_t mapId = h.id;
  onClick(entry, c, [mapId](GameEditorController& e) { e.OnClickEditLevel(mapId); });
  // Entries under a deleted one move up into its place.
  ui::Tween& rise = entry.addTween(ui::TweenProperty::Position);
  // The tween gets its ends from DeleteLevel, which starts it from wherever the row stands at that
  // moment.
  rise.duration = kMapEntrySlideSeconds;
  rise.realTime = true;
  rise.easing = ui::Ease::OutCubic;

  auto& thumb = entry.add<MapThumbnail>("editorMapThumb" + id);
  // The picture covers x 15 to 205. The texts and the play button start at 225, which leaves 20
  // between them.
  thumb.place({0, 0.5f}, {15, 0}, {190, 190});
  // Without a store the row keeps an empty thumbnail and is otherwise complete.
  if (const GameDataEditorMode* store = GameDataEditorMode::instance(engine)) thumb.load(*store, h.id, h.name);

  ui::Label& name = hud::label(entry, "editorMapName" + id, text("editor_name_prefix") + h.name, 30, hud::kInk);
  name.place({0, 0}, {225, 25}, {400, 60});
  name.style.hAlign = ui::HAlign::Left;
  ui::Label& best =
      hud::label(entry, "editorMapBest" + id, text("editor_best_prefix") + std::to_string(h.bestScore), 26, hud::kGrey);
  best.place({0, 0}, {225, 85}, {400, 44});
  best.style.hAlign = ui::HAlign::Left;

  ui::Button& play = hud::button(entry, "editorMapPlay" + id, text("editor_play"), {190, 70}, hud::kGreen);
  play.place({0, 1}, {225, -20}, {190, 70});
  // A map saved with overlaps shows a dim play button that does nothing.
  play.setAlpha(h.canPlay ? 1.0f : 150.0f / 255.0f);
  onClick(play, c, [mapId](GameEditorController& e) { e.OnClickPlayLevel(mapId); });
  ui::Button& del = hud::button(entry, "editorMapDelete" + id, text("editor_delete"), {180, 70}, hud::kRed);
  del.place({1, 1}, {-20, -20}, {180, 70});
  // This opens the delete question; the files stay until it is confirmed.
  onClick(del, c, [mapId](GameEditorController& e) { e.OnClickDeleteLevel(mapId); });
  return entry;
}

// Built by rebuildList when at least one map is shown, with count being the number of entries
// above it.
ui::Widget& addListEnd(GameEditorController& controller, ui::Widget& content, int count) {
  const GameFlowData* data = GameFlowData::instance(controller.engine());
  auto text = [data](const char* key) { return data ? data->text(key) : std::string(key); };
  Ref<GameEditorController> c(&controller);
  // A light, outlined row of its own: it ends the list without looking like one more map.
  ui::Panel& row = content.add<ui::Panel>("editorListEnd");
  row.setAnchor({0, 0});
  row.setPivot({0, 0});
  row.setSize({640, kMapListEndHeight});
  // The row takes the place of the next entry: after three maps it stands at the gap plus three
  // steps. DeleteLevel uses the same formula when it moves the row up.
  row.setPosition({40, kMapEntryGap + kMapEntryStep * static_cast<float>(count)});
  row.setColor({1, 1, 1, 0.5f});
  row.outlineWidth = 3;
  row.outlineColor = {0.11f, 0.1f, 0.13f, 0.35f};
  // The same timing as an entry's tween, so that after a delete the closing row and the entries
  // above it move as one block.
  ui::Tween& rise = row.addTween(ui::TweenProperty::Position);
  rise.duration = kMapEntrySlideSeconds;
  rise.realTime = true;
  rise.easing = ui::Ease::OutCubic;
  ui::Label& caption = hud::label(row, "editorListEndCaption", text("editor_list_end"), 27, hud::kGrey);
  caption.place({0, 0.5f}, {28, 0}, {345, 100});
  caption.style.hAlign = ui::HAlign::Left;
  caption.style.wrap = true;
  ui::Button& add = hud::button(row, "editorListEndNewMap", "+ " + text("editor_new_map"), {240, 84}, hud::kGreen);
  add.place({1, 0.5f}, {-25, 0}, {240, 84});
  add.label().style.size = 28;
  // The caption stays on one line and gets smaller when a translation is too long for the button.
  add.label().style.wrap = false;
  add.label().style.shrinkToFit = true;
  // The same action as the new-map button at the bottom of the list panel.
  onClick(add, c, [](GameEditorController& e) { e.OnClickNewLevel(); });
  return row;
}

// Builds the scene in a fixed order: example maps, world objects, a controller that is still
// inactive, the widgets it refers to, the ads, and at last the controller is switched on.
Ref<GameEditorController> installEditorScene(Scene& scene, ui::Widget& parent) {
  Engine& engine = scene.engine();
  const GameFlowData* data = GameFlowData::instance(engine);
  auto text = [data](const char* key) { return data ? data->text(key) : std::string(key); };

  // The example maps are there before the list is first built.
  if (GameDataEditorMode* store = GameDataEditorMode::instance(engine)) LoadExampleMap(*store);

  // World: camera, the map's parent and the thumbnail's background.
  GameObject& camObj = scene.createObject("Main Camera");
  camObj.setTag("MainCamera");
  // This place matters beyond the first view: start() takes it as the middle of the area the
  // camera may pan over.
  camObj.transform().setPosition({0, 20, -10});
  auto& cam = camObj.addComponent<Camera>();
  cam.orthographicSize = 20;
  cam.backgroundColor = {0.86f, 0.92f, 0.96f, 1};
  GameObject& grid = scene.createObject("Grid");
  // The 33 lines each way run from -160 to 160 in steps of 10. Sideways that is the pan box
  // start() works out from the 400 wide background: 400 / 2.5 = 160 to each side.
  for (int i = -16; i <= 16; ++i) {
    GameObject& v = scene.createObject("GridX", &grid.transform());
    v.transform().setLocalPosition({i * 10.0f, 0, 0});
    auto& lv = v.addComponent<ShapeRenderer>();
    lv.size = {0.12f, 300, 0};
    lv.fillColor = {1, 1, 1, 0.6f};
    lv.outlineWidth = 0;
    // Behind every part of an object, whose orders begin at 9, and in front of the thumbnail's
    // background at -60.
    lv.sortingOrder = -50;
    GameObject& hz = scene.createObject("GridY", &grid.transform());
    hz.transform().setLocalPosition({0, i * 10.0f, 0});
    auto& lh = hz.addComponent<ShapeRenderer>();
    lh.size = {400, 0.12f, 0};
    lh.fillColor = {1, 1, 1, 0.6f};
    lh.outlineWidth = 0;
    lh.sortingOrder = -50;
  }
  GameObject& level = scene.createObject("LevelParent");
  GameObject& bg = scene.createObject("ThumbnailBackground");
  auto& bgShape = bg.addComponent<ShapeRenderer>();
  // The size serves two purposes: it fills the picture behind a thumbnail, and start() reads it
  // for the pan limits even while the object is inactive.
  bgShape.size = {400, 300, 0};
  // The camera's own background colour, so switching the rectangle on for a picture does not
  // change what the player sees.
  bgShape.fillColor = {0.86f, 0.92f, 0.96f, 1};
  bgShape.outlineWidth = 0;
  bgShape.sortingOrder = -60;
  // requestThumbnail switches it on, and update switches it off again once no picture is pending.
  bg.setActive(false);

  GameObject& obj = scene.createObject("GameEditorController");
  obj.addComponent<CheckNetworkPause>();
  // OnClickButton looks for the audio source on the controller's own object, so it has to be added
  // here.
  obj.addComponent<AudioSource>();
  // Inactive until the end of this function, because start() shows panels and fills the list
  // through the widget references set below.
  obj.setActive(false);
  auto& controller = obj.addComponent<GameEditorController>();
  controller.cameraObject = &camObj;
  controller.levelParent = &level;
  controller.background = &bg;
  Ref<GameEditorController> c(&controller);
  EditorWidgets& w = controller.widgets;

  // All of the editor's widgets hang from this one layer in the shared parent, so that onDestroy
  // can remove them by destroying it.
  ui::Widget& root = hud::layer(parent, kEditorUiRoot);
  w.root = &root;

  // --- the build panel ---
  ui::Widget& build = hud::layer(root, "editorBuildPanel");
  w.buildPanel = &build;
  // Added before the buttons and markers of the panel, which therefore lie over it and get their
  // presses first.
  auto& surface = build.add<EditorTouchSurface>("editorTouch");
  surface.stretch();
  surface.controller = c;
  // Clear and without size: it gives the place of the selected object or doll to whoever looks it
  // up by name.
  w.selected = &build.add<WorldMarker>("editorSelected", Color{1, 1, 1, 0}, 0);
  // The radii of the two handles are for drawing only. touchDown decides on a hit by the distance
  // in the world, which grows as the camera zooms out.
  w.rotateHandle = &build.add<WorldMarker>("editorRotateHandle", hud::kOrange, 22);
  w.scaleHandle = &build.add<WorldMarker>("editorScaleHandle", hud::kBlue, 18);

  ui::Button& maps = hud::button(build, "editorMapsButton", text("editor_maps"), {170, 90}, hud::kBlue);
  maps.place({0, 0}, {20, 30}, {170, 90});
  onClick(maps, c, [](GameEditorController& e) { e.OnClickMaps(); });
  // Empty until LoadLevelCurrent or a rename puts the map's name in.
  ui::Label& title = hud::label(build, "editorMapTitle", "", 34, hud::kInk);
  title.place({0.5f, 0}, {0, 45}, {320, 60});
  w.mapNameTitle = &title;
  ui::Button& save = hud::button(build, "editorSaveButton", text("editor_save"), {170, 90}, hud::kGreen);
  save.place({1, 0}, {-20, 30}, {170, 90});
  onClick(save, c, [](GameEditorController& e) { e.SaveGame(); });

  // Duplicate, delete and spin form a column at the right edge: they are 80 high and start at 150,
  // 245 and 340, so 15 stays free between them. syncWidgets shows them as the selection allows.
  ui::Button& dup = hud::button(build, "editorDuplicateButton", text("editor_duplicate"), {150, 80}, hud::kPurple);
  dup.place({1, 0}, {-20, 150}, {150, 80});
  onClick(dup, c, [](GameEditorController& e) { e.DuplicateItem(); });
  w.duplicate = &dup;
  ui::Button& del = hud::button(build, "editorDeleteButton", text("editor_delete"), {150, 80}, hud::kRed);
  del.place({1, 0}, {-20, 245}, {150, 80});
  onClick(del, c, [](GameEditorController& e) { e.DeleteItem(); });
  w.remove = &del;
  ui::Button& spin = hud::button(build, "editorRotateButton", text("editor_spin"), {150, 80}, hud::kOrange);
  spin.place({1, 0}, {-20, 340}, {150, 80});
  onClick(spin, c, [](GameEditorController& e) { e.RotateItem(); });
  w.rotate = &spin;

  ui::Button& tab = hud::button(build, "editorTabButton", text("editor_items"), {200, 80}, hud::kOrange,
                                std::string(sprites::kArrow), hud::IconLayout::Left);
  tab.place({0, 1}, {20, -20}, {200, 80});
  // The icon is found by its name. If it is missing, tabArrow stays empty and animateTabs leaves
  // out the turn.
  if (ui::Widget* arrow = tab.find("editorTabButton_icon")) {
    // The angle animateTabs assumes while tabStickman is false, so the first turn starts without a
    // jump.
    arrow->setRotation(editor_tabs::kArrowOpen);
    ui::Tween& turn = arrow->addTween(ui::TweenProperty::Rotation);
    turn.duration = editor_tabs::kSlideSeconds;
    turn.realTime = true;
    turn.easing = ui::Ease::InOutSine;
    w.tabArrow = arrow;
  }
  onClick(tab, c, [](GameEditorController& e) { e.OnClickBtnTab(); });
  ui::Panel& palette = build.add<ui::Panel>("editorPaletteTab");
  // Starts in its closed place; syncWidgets shows it when the tab opens.
  palette.place({0.5f, 1}, editor_tabs::kPaletteClosed, {700, 272});
  palette.setColor({1, 1, 1, 0.85f});
  addSlide(palette);
  w.palette = &palette;
  for (const EditorKind& k : editorKinds()) {
    // The cell comes from the kind number and not from the order of the table. Kind 6 goes to
    // column 2, row 1, at x 10 + 2 * 171 = 352 and y 10 + 86 = 96. Kind 11 ends at 689 x 262,
    // inside the 700 x 272 panel.
    const int col = k.kind % 4, row = k.kind / 4;
    // The caption key is copied into a string to get a terminated pointer; the copy lives until
    // the whole call is done.
    ui::Button& b = hud::button(palette, "editorPalette" + std::to_string(k.kind),
                                text(std::string(k.captionKey).c_str()), {166, 80}, k.color);
    b.place({0, 0}, {10 + col * 171.0f, 10 + row * 86.0f}, {166, 80});
    b.label().style.size = 24;
    // The loop variable is gone when the button is clicked, so the number is captured by value.
    const int32_t kind = k.kind;
    onClick(b, c, [kind](GameEditorController& e) { e.CreatItem(kind); });
  }
  ui::Panel& dolls = build.add<ui::Panel>("editorDollTab");
  dolls.place({0.5f, 1}, editor_tabs::kDollsClosed, {700, 110});
  dolls.setColor({1, 1, 1, 0.85f});
  addSlide(dolls);
  w.dolls = &dolls;
  for (int d = 0; d < kEditorDollCount; ++d) {
    ui::Button& b = hud::button(dolls, "editorDoll" + std::to_string(d), text("editor_doll") + " " + std::to_string(d),
                                {92, 92}, hud::kPurple);
    // The buttons are 92 wide at steps of 98, so number 6 runs from 596 to 688 in the 700 wide
    // panel.
    b.place({0, 0.5f}, {8 + d * 98.0f, 0}, {92, 92});
    b.label().style.size = 20;
    onClick(b, c, [d](GameEditorController& e) { e.AddDoll(d); });
  }

  // --- the map list ---
  ui::Panel& list = root.add<ui::Panel>("editorListPanel");
  list.stretch();
  // Opaque and a raycast target: neither the map nor its touch surface comes through while the
  // list is up.
  list.setColor({0.93f, 0.9f, 0.84f, 1});
  list.setRaycastTarget(true);
  w.listPanel = &list;
  ui::Label& listTitle = hud::label(list, "editorTitle", text("editor_maps_title"), 56, hud::kOrange, true);
  // Narrow enough to stay clear of the coin counter on its right; long titles shrink.
  listTitle.place({0.5f, 0}, {0, 50}, {320, 90});
  listTitle.style.shrinkToFit = true;
  ui::Tween& titlePop = listTitle.addTween(ui::TweenProperty::Scale);
  // Grows from nothing; showList restarts it each time the list comes up.
  titlePop.setScales({0, 0}, {1, 1});
  titlePop.duration = 0.35f;
  titlePop.realTime = true;
  titlePop.easing = ui::Ease::OutBack;
  w.listTitle = &listTitle;
  // showList writes the balance here; without player data the 0 stays.
  ui::Label& coin = hud::label(list, "editorCoin", "0", 32, hud::kYellow, true);
  coin.place({1, 0}, {-30, 70}, {180, 50});
  w.coin = &coin;
  auto& scroll = list.add<ui::ScrollView>("editorMapList");
  scroll.setAnchors({0, 0}, {1, 1});
  scroll.setPivot({0.5f, 0.5f});
  scroll.setPosition({0, -20});
  // Against stretched anchors the size is a difference: 360 less than the panel's height. With the
  // centre 20 higher, the list begins 160 from the top, clear of the title that ends at 140, and
  // stops 200 from the bottom, clear of the buttons that reach up to 150.
  scroll.setSize({0, -360});
  // Pulled past either end, the list springs back.
  scroll.overscroll = 200;
  scroll.springSeconds = 0.1f;
  w.listContent = &scroll.content();
  ui::Label& empty = hud::label(list, "editorNoMaps", text("editor_no_maps"), 32, hud::kGrey);
  empty.place({0.5f, 0.5f}, {0, 0}, {600, 120});
  empty.style.wrap = true;
  w.emptyList = &empty;
  ui::Button& back = hud::button(list, "editorBackButton", "", {120, 110}, hud::kBlue, std::string(sprites::kArrow));
  back.place({0, 1}, {30, -40}, {120, 110});
  // The same arrow sprite as on the tab button, turned half round to point back.
  if (ui::Widget* icon = back.find("editorBackButton_icon")) icon->setRotation(180);
  onClick(back, c, [](GameEditorController& e) { e.OnClickBack(); });
  ui::Button& add = hud::button(list, "editorNewMapButton", text("editor_new_map"), {400, 110}, hud::kGreen);
  add.place({0.5f, 1}, {40, -40}, {400, 110});
  onClick(add, c, [](GameEditorController& e) { e.OnClickNewLevel(); });

  // --- the name input ---
  ui::Panel& nameDim = hud::dimmer(root, "editorNamePanel");
  nameDim.setVisible(false);
  w.namePanel = &nameDim;
  ui::Panel& nameCard = hud::card(nameDim, "editorNameCard", {600, 420});
  addPop(nameCard);
  ui::Label& nameTitle = hud::label(nameCard, "editorNameTitle", text("editor_name_title"), 40, hud::kInk);
  nameTitle.place({0.5f, 0}, {0, 30}, {540, 70});
  auto& input = nameCard.add<ui::TextInput>("editorNameInput", 32);
  input.place({0.5f, 0}, {0, 130}, {520, 90});
  input.placeholder = text("editor_name_hint");
  input.style.size = 34;
  w.nameInput = &input;
  ui::Button& ok = hud::button(nameCard, "editorNameOkButton", text("editor_ok"), {220, 100}, hud::kGreen);
  ok.place({1, 1}, {-40, -40}, {220, 100});
  onClick(ok, c, [](GameEditorController& e) { e.OnClickYesButton(); });
  // Submitting from the keyboard does the same as the OK button, without the click sound, since it
  // does not pass through onClick.
  input.onSubmit = [c](const std::string&) {
    if (GameEditorController* e = c.get()) e->OnClickYesButton();
  };
  ui::Button& cancel = hud::button(nameCard, "editorNameCancelButton", text("editor_cancel"), {220, 100}, hud::kGrey);
  cancel.place({0, 1}, {40, -40}, {220, 100});
  onClick(cancel, c, [](GameEditorController& e) { e.OnClickNoButton(); });

  // --- the map-name panel after a save ---
  ui::Panel& mapDim = hud::dimmer(root, "editorMapNamePanel");
  // SaveGame opens this panel after it has set the name, the warning and one of the two play
  // buttons.
  mapDim.setVisible(false);
  w.mapNamePanel = &mapDim;
  ui::Panel& mapCard = hud::card(mapDim, "editorMapNameCard", {620, 700});
  addPop(mapCard);
  ui::Label& mapName = hud::label(mapCard, "editorMapNameLabel", "", 44, hud::kInk);
  mapName.place({0.5f, 0}, {0, 40}, {560, 80});
  w.mapName = &mapName;
  // Fills the space from 130 to 220 above the play button, which starts at 240, so showing or
  // hiding it moves nothing else.
  ui::Label& warn = hud::label(mapCard, "editorOverlapWarning", text("editor_overlap_warning"), 28, hud::kRed);
  warn.place({0.5f, 0}, {0, 130}, {560, 90});
  warn.style.wrap = true;
  w.warning = &warn;
  ui::Button& playB = hud::button(mapCard, "editorPlayButton", text("editor_play"), {400, 110}, hud::kGreen,
                                  std::string(sprites::kPlay), hud::IconLayout::Left);
  playB.place({0.5f, 0}, {0, 240}, {400, 110});
  onClick(playB, c, [](GameEditorController& e) { e.OnClickPlay(); });
  w.play = &playB;
  // Stands in exactly the same place as the working play button. SaveGame shows one of the two,
  // depending on whether objects overlap.
  ui::Button& noPlay = hud::button(mapCard, "editorPlayDisabled", text("editor_play"), {400, 110}, hud::kGrey,
                                   std::string(sprites::kLock), hud::IconLayout::Left);
  noPlay.place({0.5f, 0}, {0, 240}, {400, 110});
  // It has no click handler and takes no input, so it gives no sound either.
  noPlay.setInteractable(false);
  w.playDisabled = &noPlay;
  ui::Button& rename = hud::button(mapCard, "editorRenameButton", text("editor_rename"), {400, 90}, hud::kBlue);
  rename.place({0.5f, 0}, {0, 370}, {400, 90});
  onClick(rename, c, [](GameEditorController& e) { e.OnClickRename(); });
  // Leaves the editor altogether, while the close button below only hides this panel and keeps the
  // map open.
  ui::Button& toMenu = hud::button(mapCard, "editorMenuButton", text("editor_menu"), {400, 90}, hud::kPurple);
  toMenu.place({0.5f, 0}, {0, 470}, {400, 90});
  onClick(toMenu, c, [](GameEditorController& e) { e.OnClickMainMenu(); });
  ui::Button& close = hud::button(mapCard, "editorCloseButton", text("editor_close"), {400, 90}, hud::kOrange);
  close.place({0.5f, 0}, {0, 570}, {400, 90});
  onClick(close, c, [](GameEditorController& e) { e.OnClickExit(); });

  // --- the delete question ---
  ui::Panel& delDim = hud::dimmer(root, "editorDeletePanel");
  delDim.setVisible(false);
  w.deletePanel = &delDim;
  ui::Panel& delCard = hud::card(delDim, "editorDeleteCard", {560, 340});
  addPop(delCard);
  ui::Label& q = hud::label(delCard, "editorDeleteQuestion", text("editor_delete_question"), 38, hud::kInk);
  q.place({0.5f, 0}, {0, 50}, {500, 120});
  q.style.wrap = true;
  ui::Button& yes = hud::button(delCard, "editorDeleteYesButton", text("editor_yes"), {220, 100}, hud::kRed);
  yes.place({1, 1}, {-35, -35}, {220, 100});
  onClick(yes, c, [](GameEditorController& e) { e.OnClickConfirmDelete(); });
  ui::Button& no = hud::button(delCard, "editorDeleteNoButton", text("editor_no"), {220, 100}, hud::kBlue);
  no.place({0, 1}, {35, -35}, {220, 100});
  onClick(no, c, [](GameEditorController& e) { e.OnClickCancelDelete(); });

  // --- the status line and the no-internet panel ---
  ui::Label& status = hud::label(root, "editorStatus", "", 30, hud::kRed, true);
  status.place({0.5f, 0}, {0, 140}, {680, 90});
  status.style.wrap = true;
  status.setVisible(false);
  w.status = &status;
  // This card has no pop tween, since the controller shows the panel with a plain visibility
  // switch.
  ui::Panel& offline = hud::dimmer(root, "noInternetUI");
  offline.setVisible(false);
  ui::Panel& card = hud::card(offline, "noInternetUICard", {560, 380});
  ui::Label& msg = hud::label(card, "noInternetUIText", text("nointernet"), 36, hud::kInk);
  msg.place({0.5f, 0}, {0, 50}, {500, 180});
  msg.style.wrap = true;
  ui::Button& closeNet =
      hud::button(card, "noInternetUIClose", "", {200, 100}, hud::kBlue, std::string(sprites::kCheck));
  closeNet.place({0.5f, 1}, {0, -40}, {200, 100});
  // The button asks the network check to close its panel; the widget follows through the change
  // event start() subscribes to.
  onClick(closeNet, c, [](GameEditorController& e) { e.HideInternetPanel(); });
  w.noInternet = &offline;

  // --- timed interstitials ---
  installEditorAds(scene.createObject("AdsControllerEditor"), root);

  // Every widget reference is set by now, so start() can choose between the list and the map last
  // edited.
  obj.setActive(true);
  return c;
}

}  // namespace rf
