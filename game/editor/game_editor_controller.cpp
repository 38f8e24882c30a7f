/*
 * Runs the editor scene: it switches between the map list and the build panel, turns touches into
 * edits of an EditorModel and draws that model with scene objects. Touch callbacks record
 * pointers, select, and choose a grab; update() applies the grab once a frame, turns the spinning
 * parts and then brings views and widgets in line with the model. Object state lives in the model,
 * and views are made, replaced and destroyed by object number to match it. The camera, background
 * and widget references must be set before start() runs.
 */
#include "game/editor/game_editor_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reference_layout.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/ui/input.h"
#include "engine/ui/text_input.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/editor/ads_controller_editor.h"
#include "game/editor_data/editor_kinds.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/gameplay/check_network.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/gameplay_scene.h"
#include "game/gameplay/take_screen_shot.h"
#include "game/menu/shop_coin_ui.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

// Used for the image and for its framing alike, so the frame has the picture's proportions.
constexpr int kThumbnailSide = 250;
constexpr float kStatusSeconds = 3;
// Red for an overlap, green for a selected object that is free. An alpha of 101 / 255, about 0.4,
// leaves the object visible underneath.
constexpr Color kMaskOverlap{249 / 255.f, 135 / 255.f, 123 / 255.f, 101 / 255.f};
constexpr Color kMaskFree{119 / 255.f, 241 / 255.f, 117 / 255.f, 101 / 255.f};
// Indexed by the doll number, so the order must follow the doll buttons.
const Color kDollColours[kEditorDollCount] = {
    {0.96f, 0.96f, 0.96f, 1}, {0.85f, 0.15f, 0.2f, 1}, {0.2f, 0.2f, 0.25f, 1}, {0.8f, 0.55f, 0.1f, 1},
    {0.35f, 0.7f, 0.3f, 1},   {0.3f, 0.25f, 0.45f, 1}, {0.2f, 0.4f, 0.8f, 1}};

// The plain length in the map's plane, not its square; z is left out.
float length2(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vec3 turn(Vec3 v, float degrees) {
  // Positive degrees turn counter-clockwise about the origin: (r, 0) turned by 90 becomes (0, r).
  // z passes through unchanged.
  const float a = degrees * 3.14159265f / 180.0f;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}

void show(const Ref<ui::Widget>& w, bool on) {
  // An empty reference is skipped, so callers can name widgets that were not built.
  if (ui::Widget* p = w.get()) p->setVisible(on);
}

/// The widget's first tween of that property, when it has one.
ui::Tween* tweenOf(const Ref<ui::Widget>& w, ui::TweenProperty property) {
  ui::Widget* p = w.get();
  if (!p) return nullptr;
  for (const auto& t : p->tweens())
    if (t->property() == property) return t.get();
  return nullptr;
}

/// Runs a position tween from where the widget stands to `to`.
void slide(const Ref<ui::Widget>& w, ui::Vec2 from, ui::Vec2 to) {
  if (ui::Tween* t = tweenOf(w, ui::TweenProperty::Position)) {
    t->setPositions(from, to);
    t->restart();
  } else if (ui::Widget* p = w.get()) {
    // Without a position tween the widget jumps to its end place, so the layout is right even when
    // nothing animates.
    p->setPosition(to);
  }
}

template <class T>
bool shownRef(const Ref<T>& w) {
  // A missing widget counts as not shown.
  const T* p = w.get();
  return p && p->visible();
}

ShapeRenderer& shape(GameObject& o, ShapeKind kind, Vec3 size, Color fill, int order) {
  // The renderer is returned so that the caller can add an offset or points, or take the outline
  // away.
  auto& s = o.addComponent<ShapeRenderer>();
  s.shape = kind;
  s.size = size;
  s.fillColor = fill;
  s.outlineColor = {0.11f, 0.1f, 0.13f, 1};
  s.outlineWidth = 0.06f;
  s.sortingOrder = order;
  return s;
}

/// Puts the corner marker's brackets on an outline; the marker turns with the object's view.
void placeCornerMarker(Transform& marker, const Outline& outline) {
  // The marker is a child of the object's view, which already carries place and angle. So the
  // outline's half sizes are enough here, and its centre and degrees are not used.
  const float hw = outline.halfWidth + kCornerMarkerMargin, hh = outline.halfHeight + kCornerMarkerMargin;
  // Arms up to a unit long, shorter on small sides so the brackets stay apart.
  const float armX = std::min(1.0f, 0.8f * hw), armY = std::min(1.0f, 0.8f * hh), thick = 0.2f;
  int i = 0;
  // Counter-clockwise from the lower left, as Outline::corners.
  for (Vec3 sign : {Vec3{-1, -1, 0}, Vec3{1, -1, 0}, Vec3{1, 1, 0}, Vec3{-1, 1, 0}}) {
    // Corner i belongs to sign i of this list; makeView creates the corners under the same
    // numbers.
    Transform* c = marker.find("Corner" + std::to_string(i++));
    if (!c) continue;
    c->setLocalPosition({sign.x * hw, sign.y * hh, 0});
    if (Transform* a = c->find("ArmX"))
      if (auto* s = a->gameObject().getComponent<ShapeRenderer>()) {
        s->size = {armX, thick, 0};
        // Moves the arm inward until its outer end passes the corner by half a thickness, so that
        // both arms close the corner. With hw = 1 the arm is 0.8 long and its offset 0.3: it
        // reaches 0.1 out and 0.7 in, which leaves 0.6 of the side free between two brackets.
        s->offset = {-sign.x * (armX - thick) / 2, 0, 0};
      }
    if (Transform* a = c->find("ArmY"))
      if (auto* s = a->gameObject().getComponent<ShapeRenderer>()) {
        s->size = {thick, armY, 0};
        s->offset = {0, -sign.y * (armY - thick) / 2, 0};
      }
  }
}

}  // namespace

void EditorTabs::press() {
  // One flag changes with each press, and four presses make a round. Written as (tabItem,
  // tabStickman), it goes from 0,0 to 1,0, then 1,1, then 0,1, and back to 0,0.
  if (!tabItem && !tabStickman) {
    tabItem = true;
  } else if (tabItem && !tabStickman) {
    tabStickman = true;
  } else if (tabItem && tabStickman) {
    tabItem = false;
  } else {
    tabStickman = false;
  }
}

EditorCameraLimits panLimits(Vec3 start, Vec3 size, const EditorCameraLimits& limits) {
  // The comparisons are negated so that NaN fails them too; infinity needs its own test.
  if (!(size.x > 0) || !(size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
    log::error("editor: the background has no size ({} x {}); panning keeps its fixed box", size.x, size.y);
    return limits;
  }
  // Starts from the given limits so that the zoom range is kept.
  EditorCameraLimits l = limits;
  // Dividing by 2.5 instead of 2 keeps the box inside the background. A width of 400 allows 160 to
  // each side of the start, while the background reaches 200.
  l.minX = start.x - size.x / 2.5f;
  l.maxX = start.x + size.x / 2.5f;
  l.minY = start.y - size.y / 2.5f;
  l.maxY = start.y + size.y / 2.5f;
  return l;
}

Vec3 clampCamera(Vec3 t, float size, float aspect, const EditorCameraLimits& l) {
  // When the view is larger than the box, the lower bound passes the upper one and the camera goes
  // to the middle. In a box from -160 to 160, a half width of 10 allows x from -150 to 150; a half
  // width of 170 gives 10 and -10, so x becomes 0.
  auto limit = [](float v, float lo, float hi) { return lo > hi ? (lo + hi) / 2 : clamp(v, lo, hi); };
  // The limits apply to the edges of the view, so half its width is taken off each side. They
  // tighten as the camera zooms out.
  t.x = limit(t.x, l.minX + size * aspect, l.maxX - size * aspect);
  t.y = limit(t.y, l.minY + size, l.maxY - size);
  // Depth is fixed: referenceToWorld counts on the camera standing 10 in front of the map's plane.
  t.z = -10;
  return t;
}

GameEditorController::GameEditorController() = default;
GameEditorController::~GameEditorController() = default;

std::string GameEditorController::text(const char* key) const {
  // The cast is there only to reach engine() from a const method. Without the text table the key
  // itself is returned.
  const GameFlowData* data = GameFlowData::instance(const_cast<GameEditorController*>(this)->engine());
  return data ? data->text(key) : std::string(key);
}

Camera* GameEditorController::camera() const {
  // Looked up on each call and null when the object or its camera is missing, which every caller
  // has to check.
  GameObject* o = cameraObject.get();
  return o ? o->getComponent<Camera>() : nullptr;
}

void GameEditorController::start() {
  // Handle drags and spinning parts run on scaled time; a time scale of 0 left by another scene
  // would freeze them.
  engine().time().setTimeScale(1);
  // Panning is limited by the background's size around where the camera starts.
  if (GameObject* cam = cameraObject.get(); cam && background.get()) {
    // Without a renderer the size becomes zero, and panLimits then keeps the fixed box. The
    // absolute values allow for a mirrored scale.
    const ShapeRenderer* s = background->getComponent<ShapeRenderer>();
    const Vec3 scale = background->transform().lossyScale();
    const Vec3 size = s ? Vec3{s->size.x * std::fabs(scale.x), s->size.y * std::fabs(scale.y), 0} : Vec3{};
    // Has to happen before a map is loaded, because LoadLevelCurrent moves the camera away from
    // its starting place.
    limits = panLimits(cam->transform().position(), size, limits);
  }
  store_ = GameDataEditorMode::instance(engine());
  if (!store_) {
    log::error("editor: no map store; the editor shows an empty list and cannot save");
  } else {
    // Without a store there is no model, and the methods that edit or draw the map return early.
    model_ = std::make_unique<EditorModel>(*store_);
  }
  // Switched back on by each way out of the editor: back to the menu and both play buttons.
  if (ShopCoinUI* coins = ShopCoinUI::instance(engine())) coins->SetCoin(false);
  if (TarnelBridge* bridge = engine().get<TarnelBridge>()) bridge->HidePromotion();
  if (CheckNetwork* net = CheckNetwork::instance(engine())) {
    Ref<GameEditorController> self(this);
    // The subscription is held in panels_ and dropped in onDestroy. The callback checks both
    // objects again because either may be gone when it fires.
    panels_ = net->OnPanelsChange.subscribe([self] {
      GameEditorController* c = self.get();
      CheckNetwork* n = c ? CheckNetwork::instance(c->engine()) : nullptr;
      if (c && n) show(c->widgets.noInternet, n->panelUIShown());
    });
    // The event reports changes, so a panel that is already up has to be picked up here.
    show(widgets.noInternet, net->panelUIShown());
  }
  // Back from a dismount of the map being edited: straight to it.
  if (store_ && store_->isBackToLevelCurrent) {
    // Cleared before anything else, so that the next visit to the editor begins at the list
    // whatever happens below.
    store_->isBackToLevelCurrent = false;
    // A map whose header was marked deleted meanwhile is not reopened: editing it would write
    // its object file and thumbnail again for a map the list no longer shows.
    std::optional<LevelEditor> h = store_->findHeader(store_->id_level_current, /*includeDeleted=*/true);
    if (h && !h->isDelete) {
      showBuild();
      LoadLevelCurrent(h->id, h->name, h->bestScore);
      return;
    }
    log::info("editor: map {} {}; showing the map list", store_->id_level_current,
              h ? "was deleted" : "no longer exists");
  }
  showList();
}

void GameEditorController::onDestroy() {
  // Ends the subscription first, so no panel change arrives while the widgets go.
  panels_ = {};
  // The widgets live under a shared parent and not under this object, so they have to be destroyed
  // explicitly.
  if (ui::Widget* w = widgets.root.get()) w->destroy();
}

void GameEditorController::OnClickButton() {
  if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(kEditorClickClip);
}

bool GameEditorController::connected() {
  // A scene without a network check counts as connected. When the answer is no, the no-internet
  // panel has already been raised, so callers just return.
  CheckNetwork* net = CheckNetwork::instance(engine());
  if (!net || net->IsConnected()) return true;
  net->ActiveInternetUI(true);
  return false;
}

void GameEditorController::HideInternetPanel() {
  if (CheckNetwork* net = CheckNetwork::instance(engine())) net->HiddenPanelUI();
}

void GameEditorController::showStatus(const std::string& message) {
  if (ui::Label* l = widgets.status.get()) {
    l->setText(message);
    l->setVisible(true);
  }
  // A new message starts the full time again, even if the previous one was still showing.
  statusLeft_ = kStatusSeconds;
}

// --- panels -----------------------------------------------------------------------------

void GameEditorController::showList() {
  // The build panel and the dialogs go first, so nothing of the last map stays over the list.
  show(widgets.buildPanel, false);
  show(widgets.mapNamePanel, false);
  show(widgets.namePanel, false);
  show(widgets.deletePanel, false);
  show(widgets.listPanel, true);
  if (ui::Tween* t = tweenOf(widgets.listTitle, ui::TweenProperty::Scale)) t->restart();
  // The ad timer is told to count in the build panel only; showBuild turns it on again.
  if (AdsControllerEditor* ads = AdsControllerEditor::instance(engine())) ads->SetCountTime(false);
  if (ui::Label* c = widgets.coin.get())
    if (PlayerPersistentData* p = PlayerPersistentData::instance(engine())) c->setText(std::to_string(p->Coin()));
  // Built afresh on every visit, because names, scores and play states may have changed since.
  rebuildList();
}

void GameEditorController::showBuild() {
  show(widgets.listPanel, false);
  show(widgets.namePanel, false);
  show(widgets.buildPanel, true);
  if (AdsControllerEditor* ads = AdsControllerEditor::instance(engine())) ads->SetCountTime(true);
}

void GameEditorController::OnClickNewLevel() {
  // The build panel is hidden while the list is up, and that makes the dialog's OK create a map
  // instead of renaming one.
  popIn(widgets.namePanel);
  if (ui::TextInput* in = widgets.nameInput.get()) {
    in->setText("");
    in->focus();
  }
}

void GameEditorController::OnClickBack() {
  if (GameFlowData* data = GameFlowData::instance(engine())) data->loadLevelsList = false;
  if (ShopCoinUI* coins = ShopCoinUI::instance(engine())) coins->SetCoin(true);
  if (LoadUIAsync* loader = engine().get<LoadUIAsync>()) loader->LoadMenu();
}

std::optional<int32_t> GameEditorController::CreatNewLevel(const std::string& name) {
  // Without a store this fails silently; a failed write is reported in the status line.
  if (!store_) return std::nullopt;
  std::optional<int32_t> id = store_->CreateMap(name);
  if (!id) showStatus(text("editor_save_failed"));
  return id;
}

void GameEditorController::OnClickYesButton() {
  ui::TextInput* in = widgets.nameInput.get();
  const std::string typed = in ? in->text() : std::string();
  const std::string trimmed = trimName(typed);
  // A visible build panel means that a map is open and the name is meant for it.
  if (shownRef(widgets.buildPanel)) {
    // A rename: stored as typed; an all-blank one keeps the old name.
    if (!trimmed.empty() && store_ && model_) {
      // The header is read again so that a rename changes the name and leaves the other stored
      // fields as they were.
      if (std::optional<LevelEditor> h = store_->findHeader(store_->id_level_current, true)) {
        h->name = typed;
        if (!store_->WriteLevelEditor(*h)) showStatus(text("editor_save_failed"));
      }
      // The screen takes the new name even when the header could not be written.
      model_->SetNameMap(typed);
      if (ui::Label* l = widgets.mapNameTitle.get()) l->setText(typed);
    }
    show(widgets.namePanel, false);
    return;
  }
  const std::string name = trimmed.empty() ? std::string("No Name") : typed;
  std::optional<int32_t> id = CreatNewLevel(name);
  show(widgets.namePanel, false);
  // On failure the list stays up behind the closed dialog, with the message over it.
  if (!id) return;
  showBuild();
  LoadLevelCurrent(*id, trimName(name), 0);
}

void GameEditorController::OnClickNoButton() { show(widgets.namePanel, false); }

void GameEditorController::rebuildList() {
  ui::Widget* content = widgets.listContent.get();
  if (!content) return;
  // This destroys the closing row too, which is why listEnd_ is reset further down.
  content->destroyChildren();
  entries_.clear();
  std::vector<LevelEditor> headers = store_ ? store_->GetLevelEditor() : std::vector<LevelEditor>{};
  std::vector<LevelEditor> shown;
  // Read from the back, so the header stored last is on top. DeleteLevel expects the rows to run
  // from the highest id down.
  for (auto it = headers.rbegin(); it != headers.rend(); ++it)
    if (!it->isDelete) shown.push_back(*it);
  show(widgets.emptyList, shown.empty());
  for (size_t k = 0; k < shown.size(); ++k)
    entries_[shown[k].id] = &addMapEntry(*this, *content, shown[k], static_cast<int>(k));
  listEnd_.reset();
  // An empty list has its own caption and the button at the bottom, so the closing row is left
  // out.
  if (!shown.empty()) listEnd_ = &addListEnd(*this, *content, static_cast<int>(shown.size()));
}

void GameEditorController::OnClickPlayLevel(int32_t id) {
  if (!connected() || !store_) return;
  std::optional<LevelEditor> h = store_->findHeader(id, false);
  // A map stored with overlaps gets no further, although its dim button still passes clicks on.
  if (!h || !h->canPlay) return;
  // Gameplay is not handed an id; the choice is left in the store before the scene is loaded.
  store_->id_level_current = id;
  if (ShopCoinUI* coins = ShopCoinUI::instance(engine())) coins->SetCoin(true);
  if (LoadUIAsync* loader = engine().get<LoadUIAsync>()) loader->LoadGameplay();
}

void GameEditorController::OnClickEditLevel(int32_t id) {
  if (!connected() || !store_) return;
  std::optional<LevelEditor> h = store_->findHeader(id, false);
  if (!h) return;
  showBuild();
  // The header is read at the time of the click, so the name and score come from the store and not
  // from the row.
  LoadLevelCurrent(id, h->name, h->bestScore);
}

void GameEditorController::OnClickDeleteLevel(int32_t id) {
  if (!connected()) return;
  // Keeps the id for the time the question is open; 0 stands for no map.
  pendingDelete_ = id;
  popIn(widgets.deletePanel);
}

void GameEditorController::OnClickConfirmDelete() {
  show(widgets.deletePanel, false);
  if (pendingDelete_ != 0) DeleteLevel(pendingDelete_);
  // Cleared so that a second confirmation cannot delete the same map again.
  pendingDelete_ = 0;
}

void GameEditorController::OnClickCancelDelete() {
  show(widgets.deletePanel, false);
  pendingDelete_ = 0;
}

void GameEditorController::DeleteLevel(int32_t id) {
  if (!store_) return;
  std::optional<LevelEditor> h = store_->findHeader(id, false);
  if (!h) return;
  // The header stays in the index, marked as deleted. Id, name and score are kept, while the doll
  // and both places go back to their defaults.
  LevelEditor tomb = *h;
  tomb.isDelete = true;
  tomb.doll = ObjectDoll::Doll0;
  tomb.canPlay = false;
  tomb.posDoll = kDefaultPosDoll;
  tomb.posCamera = kDefaultPosCamera;
  // The files go only once the index says the map is gone.
  if (!store_->WriteLevelEditor(tomb)) {
    showStatus(text("editor_save_failed"));
    return;
  }
  store_->DeleteLevelEditorData(id);
  // The entry goes and the older maps under it move up to close the gap.
  auto gone = entries_.find(id);
  if (gone == entries_.end()) {
    // No row is known for this map, so there is nothing to slide; the list is built again from the
    // store.
    rebuildList();
    return;
  }
  if (ui::Widget* w = gone->second.get()) w->destroy();
  // Erased before the loop, so that k counts the rows that remain.
  entries_.erase(gone);
  float k = 0;
  // Walks from the highest id down, which is top to bottom on screen, and k is each row's new
  // index. With maps 5, 4, 3 and 2 and map 4 deleted, 5 stays in row 0, 3 moves to row 1 and 2 to
  // row 2.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it, ++k) {
    ui::Widget* w = it->second.get();
    // Rows with a higher id stand above the gap and keep their place; k still counts them.
    if (!w || it->first > id) continue;
    // Read from the widget, so a row still moving after an earlier delete goes on from where it
    // is.
    const ui::Vec2 at = w->position();
    slide(it->second, at, {at.x, kMapEntryGap + kMapEntryStep * k});
  }
  // The closing row follows the last entry up; with no map left the empty list's caption
  // stands in its place.
  if (ui::Widget* end = listEnd_.get()) {
    if (entries_.empty()) {
      end->setVisible(false);
    } else {
      const ui::Vec2 at = end->position();
      // One row past the last entry, the same rule as in addListEnd.
      slide(listEnd_, at, {at.x, kMapEntryGap + kMapEntryStep * static_cast<float>(entries_.size())});
    }
  }
  show(widgets.emptyList, entries_.empty());
}

// --- the map being built -------------------------------------------------------------------

void GameEditorController::LoadLevelCurrent(int32_t idLevel, const std::string& name, int64_t score) {
  if (!model_) return;
  // Object numbers repeat from map to map, and syncView keeps a view whose number and kind both
  // match. Without this, views and spin angles of the last map could carry over.
  destroyViews();
  model_->LoadLevelCurrent(idLevel, name, score);
  if (Camera* cam = camera()) {
    const Vec3 at = model_->cameraPosition();
    // A stored camera place may lie outside the limits or too near an edge for the current zoom.
    cameraObject->transform().setPosition(clampCamera({at.x, at.y, -10}, cam->orthographicSize, cam->aspect, limits));
  }
  if (ui::Label* l = widgets.mapNameTitle.get()) l->setText(model_->nameLevelCurrent());
  // Views are made at once, so the map is there before the next update.
  syncView();
}

namespace {

Vec3 centreOf(const GameEditorController& c) {
  const GameObject* cam = c.cameraObject.get();
  const Vec3 p = cam ? cam->transform().position() : Vec3{};
  // New objects go on the map's plane, so the camera's depth is dropped.
  return {p.x, p.y, 0};
}

}  // namespace

void GameEditorController::CreatItem(int32_t kind) {
  if (!model_ || !model_->open()) return;
  // A failed write is reported and nothing is undone here: the object stays on screen for a later
  // save.
  if (!model_->CreatItem(kind, centreOf(*this))) showStatus(text("editor_save_failed"));
}

void GameEditorController::AddDoll(int32_t doll) {
  if (!model_ || !model_->open()) return;
  if (!model_->AddDoll(doll, centreOf(*this))) showStatus(text("editor_save_failed"));
}

void GameEditorController::DeleteItem() {
  if (model_ && !model_->DeleteItem()) showStatus(text("editor_save_failed"));
}

void GameEditorController::DuplicateItem() {
  if (model_ && !model_->DuplicateItem()) showStatus(text("editor_save_failed"));
}

void GameEditorController::RotateItem() {
  if (model_) model_->RotateItem();
}

void GameEditorController::OnClickBtnTab() {
  // A copy of the old state, because the animation depends on which of the tabs has changed.
  const EditorTabs before = tabs_;
  tabs_.press();
  animateTabs(before);
}

void GameEditorController::animateTabs(EditorTabs before) {
  using namespace editor_tabs;
  const bool itemsWere = before.itemsOpen(), dollsWere = before.dollsOpen();
  if (!itemsWere && tabs_.itemsOpen()) {
    // Both ends are fixed places, so a press during a slide starts the new one from the proper
    // end.
    slide(widgets.palette, kPaletteClosed, kPaletteOpen);
  } else if (itemsWere && !tabs_.itemsOpen()) {
    // The dolls went in first; both slide down behind the bottom edge.
    slide(widgets.palette, kPaletteOpen, kPaletteClosed);
    // Moved without animation; syncWidgets has stopped drawing the dolls by then, and their next
    // opening starts from this place.
    if (ui::Widget* d = widgets.dolls.get()) d->setPosition(kDollsClosed);
  }
  if (!dollsWere && tabs_.dollsOpen()) {
    slide(widgets.dolls, kDollsClosed, kDollsOpen);
  } else if (dollsWere && !tabs_.dollsOpen()) {
    slide(widgets.dolls, kDollsOpen, kDollsClosed);
  }
  // The arrow points down while the next press closes a tab.
  const float arrowBefore = before.tabStickman ? kArrowClose : kArrowOpen;
  const float arrowAfter = tabs_.tabStickman ? kArrowClose : kArrowOpen;
  if (ui::Tween* t = tweenOf(widgets.tabArrow, ui::TweenProperty::Rotation); t && arrowBefore != arrowAfter) {
    t->setRotations(arrowBefore, arrowAfter);
    t->restart();
  }
}

void GameEditorController::popIn(const Ref<ui::Widget>& dialog) {
  ui::Widget* d = dialog.get();
  if (!d) return;
  // Also used when the dialog is already visible; the pop then simply plays again.
  d->setVisible(true);
  // The dialog's card carries the pop.
  for (const auto& child : d->children())
    for (const auto& t : child->tweens())
      if (t->property() == ui::TweenProperty::Scale) t->restart();
}

void GameEditorController::OnClickMaps() {
  // A grab still held by a finger must not act on the next map.
  endGrab();
  destroyViews();
  // A fresh model has no open map, which makes update and the edit buttons idle until one is
  // loaded. Its running bounds start at 0 again as well.
  if (model_ && store_) model_ = std::make_unique<EditorModel>(*store_);
  showList();
}

void GameEditorController::SaveGame() {
  if (!model_ || !model_->open()) return;
  // Comes first, because the thumbnail is framed by these bounds.
  model_->BoundLevel();
  bool ok = model_->SaveDataMap();
  // The call stands before the test of ok, so the header is written even when the objects could
  // not all be stored.
  ok = model_->SaveDataLevel() && ok;
  if (!ok) showStatus(text("editor_save_failed"));
  // The selection is dropped before the picture is asked for; otherwise its mask and brackets
  // would be in the thumbnail.
  model_->DisableMask();
  requestThumbnail();
  // The map-name panel.
  const bool overlaps = model_->GetFlagCollider();
  if (ui::Label* l = widgets.mapName.get()) l->setText(model_->nameLevelCurrent());
  // Exactly one of the two play buttons is shown, since they share a place on the card.
  show(widgets.play, !overlaps);
  show(widgets.playDisabled, overlaps);
  show(widgets.warning, overlaps);
  popIn(widgets.mapNamePanel);
  if (AdsControllerEditor* ads = AdsControllerEditor::instance(engine())) ads->CheckShowAds();
}

void GameEditorController::requestThumbnail() {
  TakeScreenShot* shots = TakeScreenShot::instance(engine());
  if (!shots) return;
  const ThumbnailFrame f = frameThumbnail(model_->boundXMin, model_->boundXMax, model_->boundYmin, model_->boundYMax,
                                          kThumbnailSide, kThumbnailSide);
  TakeScreenShot::Request r;
  r.width = r.height = kThumbnailSide;
  // Named by the map's id, so each save replaces the picture of the same map.
  r.file = GameDataEditorMode::thumbnailFile(model_->idLevelCurrent());
  r.centreX = f.centre.x;
  r.centreY = f.centre.y;
  r.orthographicSize = f.orthographicSize;
  Ref<GameEditorController> self(this);
  // The picture is finished later and perhaps after the scene has gone, so the controller is
  // looked up again.
  r.done = [self](bool written) {
    GameEditorController* c = self.get();
    if (c && !written) c->showStatus(c->text("editor_thumbnail_failed"));
  };
  // Stays on while the picture is pending; update turns it off.
  if (GameObject* bg = background.get()) bg->setActive(true);
  shots->request(std::move(r));
}

void GameEditorController::OnClickPlay() {
  // Tested twice: here against the map as it stands on screen, below against the stored header,
  // which may still hold an older state if the save failed.
  if (!model_ || model_->GetFlagCollider() || !store_) return;
  std::optional<LevelEditor> h = store_->findHeader(store_->id_level_current, false);
  if (!h || !h->canPlay) return;
  if (ShopCoinUI* coins = ShopCoinUI::instance(engine())) coins->SetCoin(true);
  if (LoadUIAsync* loader = engine().get<LoadUIAsync>()) loader->LoadGameplay();
}

void GameEditorController::OnClickRename() {
  // Hiding just this panel leaves the build panel visible, and so the name dialog's OK renames.
  show(widgets.mapNamePanel, false);
  popIn(widgets.namePanel);
  if (ui::TextInput* in = widgets.nameInput.get()) {
    in->setText("");
    in->focus();
  }
}

void GameEditorController::OnClickMainMenu() {
  show(widgets.mapNamePanel, false);
  OnClickBack();
}

void GameEditorController::OnClickExit() { show(widgets.mapNamePanel, false); }

// --- touches -------------------------------------------------------------------------------

Vec3 GameEditorController::referenceToWorld(ui::Vec2 r) const {
  Camera* cam = camera();
  if (!cam) return {};
  // A depth of 10 is the distance from the camera at z -10 to the map's plane at 0. z is then set
  // to exactly 0, so rounding cannot lift a point off the plane.
  Vec3 w = cam->screenToWorld({r.x, r.y, 10}, kReferenceWidth, kReferenceHeight);
  w.z = 0;
  return w;
}

ui::Vec2 GameEditorController::worldToReference(Vec3 w) const {
  Camera* cam = camera();
  if (!cam) return {};
  // The way back from referenceToWorld; depth is dropped because widgets have none.
  const Vec3 s = cam->worldToScreen(w, kReferenceWidth, kReferenceHeight);
  return {s.x, s.y};
}

std::optional<Vec3> GameEditorController::rotateHandlePosition() const {
  const EditorObject* s = model_ ? model_->selected() : nullptr;
  // selected() leaves out the doll, so the doll has no handles and can only be moved.
  if (!s) return std::nullopt;
  const Outline o = model_->outlineOf(*s);
  // 1.5 units beyond the object's right side, turned with it. An object with half width 2 at 90
  // degrees has its handle 3.5 straight above the centre.
  return s->position + turn({o.halfWidth + 1.5f, 0, 0}, s->rotation);
}

std::optional<Vec3> GameEditorController::scaleHandlePosition() const {
  const EditorObject* s = model_ ? model_->selected() : nullptr;
  if (!s) return std::nullopt;
  const Outline o = model_->outlineOf(*s);
  // Just outside the upper right corner, 0.6 in each direction before the turn.
  return s->position + turn({o.halfWidth + 0.6f, o.halfHeight + 0.6f, 0}, s->rotation);
}

void GameEditorController::touchDown(int id, ui::Vec2 r) {
  pointers_[id] = r;
  // Starts out equal to the press, so a new finger adds no jump to the first step of a pinch.
  previous_[id] = r;
  if (pointers_.size() >= 2) {
    // The second finger takes over from whatever the first was doing. endGrab also empties
    // grabPointer_, which touchUp relies on.
    endGrab();
    grab_ = Grab::Pinch;
    return;
  }
  if (!model_ || !model_->open() || !shownRef(widgets.buildPanel) || shownRef(widgets.mapNamePanel) ||
      shownRef(widgets.namePanel))
    return;
  grabPointer_ = id;
  const Vec3 p = referenceToWorld(r);
  // The right mouse button only pans, wherever it goes down, and keeps the selection.
  if (id == ui::kRightMousePointer) {
    grab_ = Grab::Pan;
    // The world point under the press; the pan keeps bringing it back under the pointer.
    touchStart_ = p;
    return;
  }
  Camera* cam = camera();
  // Grows with the view so that a handle stays easy to hit when zoomed out: size 20 gives 1.4
  // units. Below about 17 the minimum of 1.2 applies.
  const float reach = std::max(1.2f, (cam ? cam->orthographicSize : 20) * 0.07f);
  // Handles are tested before objects, since they stand outside the selected one and may lie over
  // a neighbour.
  if (auto h = rotateHandlePosition(); h && length2(*h - p) <= reach) {
    grab_ = Grab::Rotate;
    posOld_ = p;
    return;
  }
  if (auto h = scaleHandlePosition(); h && length2(*h - p) <= reach) {
    grab_ = Grab::Scale;
    posOld_ = p;
    return;
  }
  if (std::optional<int32_t> hit = model_->pick(p)) {
    model_->select(*hit);
    const EditorObject* o = *hit == 0 ? &model_->doll() : model_->find(*hit);
    const EditorKind* kind = o && !o->isDoll() ? findEditorKind(o->idObject) : nullptr;
    // A snapping kind is held by its centre: it jumps under the pointer on the first hold.
    grabOffset_ = o && !(kind && kind->isSnapping) ? p - o->position : Vec3{};
    grab_ = Grab::Move;
    return;
  }
  // A press on empty space drops the selection and starts a pan.
  model_->DisableMask();
  grab_ = Grab::Pan;
  touchStart_ = p;
}

void GameEditorController::touchMove(int id, ui::Vec2 r) {
  auto it = pointers_.find(id);
  // A pointer whose press did not arrive here is ignored.
  if (it == pointers_.end()) return;
  it->second = r;
}

void GameEditorController::touchUp(int id) {
  pointers_.erase(id);
  previous_.erase(id);
  // During a pinch grabPointer_ is empty, so lifting one finger does not end it. The finger left
  // over does nothing until it is lifted too, and the map does not jump to it.
  if (id == grabPointer_ || pointers_.empty()) endGrab();
}

void GameEditorController::touchCancel() {
  pointers_.clear();
  previous_.clear();
  endGrab();
}

void GameEditorController::endGrab() {
  grab_ = Grab::None;
  grabPointer_.reset();
}

void GameEditorController::wheel(float steps) {
  if (shownRef(widgets.buildPanel) && !shownRef(widgets.mapNamePanel) && !shownRef(widgets.namePanel)) zoom(steps);
}

void GameEditorController::zoom(float k) {
  if (Camera* cam = camera())
    cam->orthographicSize = clamp(cam->orthographicSize - k, limits.zoomOutMin, limits.zoomOutMax);
}

void GameEditorController::holdStep(float dt) {
  if (grab_ == Grab::Pinch) {
    // With one finger left, or with three, the pinch pauses.
    if (pointers_.size() == 2) {
      auto a = pointers_.begin(), b = std::next(a);
      // Where both fingers were at the end of the last update, not where they went down, so each
      // step holds one frame's change.
      const ui::Vec2 pa = previous_[a->first], pb = previous_[b->first];
      const float now = std::hypot(a->second.x - b->second.x, a->second.y - b->second.y);
      const float before = std::hypot(pa.x - pb.x, pa.y - pb.y);
      // Two fingers moving together drag the map with them.
      Camera* cam = camera();
      GameObject* co = cameraObject.get();
      if (cam && co) {
        // World units per reference unit: the view is two orthographic sizes high and fills the
        // reference height.
        const float perUnit = 2 * cam->orthographicSize / kReferenceHeight;
        const float dx = ((a->second.x + b->second.x) - (pa.x + pb.x)) / 2;
        const float dy = ((a->second.y + b->second.y) - (pa.y + pb.y)) / 2;
        // The camera goes against the fingers, which makes the map go with them. Reference y grows
        // downward and world y upward, hence the second minus.
        const Vec3 target = co->transform().position() - Vec3{dx * perUnit, -dy * perUnit, 0};
        co->transform().setPosition(clampCamera(target, cam->orthographicSize, cam->aspect, limits));
      }
      // Spreading the fingers by 10 takes 3 off the orthographic size.
      zoom((now - before) * 0.3f);
    }
    return;
  }
  if (!grabPointer_) return;
  auto it = pointers_.find(*grabPointer_);
  if (it == pointers_.end() || !model_) return;
  // Worked out from the camera as it stands now, even if the finger has not moved.
  const Vec3 p = referenceToWorld(it->second);
  switch (grab_) {
    case Grab::Move: model_->moveSelectedTo(p - grabOffset_); break;
    case Grab::Rotate: {
      const EditorObject* s = model_->selected();
      // posOld_ stays where it is on a small move, so slow turning adds up until it passes 0.1
      // unit.
      if (!s || length2(p - posOld_) <= 0.1f) break;
      const Vec3 a = posOld_ - s->position, b = p - s->position;
      // The z part of the cross product, which is positive for a counter-clockwise drag: from (1,
      // 0) to (0, 1) it is 1.
      const float c = a.x * b.y - a.y * b.x;
      // Only the direction comes from the drag. The speed is fixed at 70 degrees a second, a
      // little over 1 degree in a frame of 1/60 second.
      model_->rotateSelected((c > 0 ? 1.0f : -1.0f) * EditorModel::kRotateSpeed * dt);
      posOld_ = p;
      break;
    }
    case Grab::Scale: {
      const EditorObject* s = model_->selected();
      std::optional<Vec3> handle = scaleHandlePosition();
      if (!s || !handle) break;
      // up points from the object's centre out to the handle, whatever the angle.
      const Vec3 d = p - posOld_, up = *handle - s->position;
      // Here the reference point follows even a small move, so a finger that is nearly still does
      // not scale.
      if (length2(d) <= 0.1f) {
        posOld_ = p;
        break;
      }
      // The sign of the dot product tells outward from inward. With up = (3, 2), a drag of (1, 0)
      // gives 3 and grows the object; a drag of (-1, 0) shrinks it.
      model_->scaleSelected(d.x * up.x + d.y * up.y >= 0);
      posOld_ = p;
      break;
    }
    case Grab::Pan: {
      Camera* cam = camera();
      GameObject* co = cameraObject.get();
      if (!cam || !co) break;
      // With the press at x 5 and the pointer now over x 7, the camera moves by -2. The same
      // pointer then lies over x 5 again, so a still finger moves nothing further.
      const Vec3 target = touchStart_ - p + co->transform().position();
      co->transform().setPosition(clampCamera(target, cam->orthographicSize, cam->aspect, limits));
      break;
    }
    default: break;
  }
}

// --- every frame ---------------------------------------------------------------------------

float GameEditorController::spinAngle(int32_t id) const {
  auto it = spin_.find(id);
  // An object that has not turned yet stands at 0.
  return it == spin_.end() ? 0.0f : it->second;
}

void GameEditorController::update() {
  const float dt = engine().time().deltaTime();
  // Comes first, so that the views and handles below already show this frame's edit.
  if (grab_ != Grab::None) holdStep(dt);
  // Saws and spinners turn the way they will in play, so the spin button shows its effect.
  if (model_ && model_->open()) {
    for (const EditorObject& o : model_->objects()) {
      if (!kindSpins(o.idObject)) continue;
      const bool saw = o.idObject == kKindSaw;
      // The two kinds keep their direction in different fields, and it acts as a factor on the
      // speed.
      const float side = static_cast<float>(saw ? o.sawRotateHs : o.quatRotateHs);
      float& a = spin_[o.idObjectInMap];
      // Kept within one turn, so the angle does not lose precision in a long session.
      a = std::fmod(a + side * (saw ? kSawSpinSpeed : kSpinnerSpinSpeed) * dt, 360.0f);
    }
  }
  // Taken after holdStep, so that the next pinch step measures from here.
  previous_ = pointers_;
  if (statusLeft_ > 0) {
    // Unscaled time, so a message goes away even when the game's time stands still.
    statusLeft_ -= engine().time().unscaledDeltaTime();
    if (statusLeft_ <= 0) show(widgets.status, false);
  }
  TakeScreenShot* shots = TakeScreenShot::instance(engine());
  // Also switched off when there is no screenshot service to wait for.
  if (GameObject* bg = background.get(); bg && bg->activeSelf() && !(shots && shots->pending())) bg->setActive(false);
  // Views first and then widgets, both after the model has changed.
  syncView();
  syncWidgets();
}

void GameEditorController::destroyViews() {
  for (auto& [id, ref] : views_)
    if (GameObject* o = ref.get()) scene().destroy(*o);
  views_.clear();
  viewKinds_.clear();
  // Angles are stored by object number, so the next map must not inherit them.
  spin_.clear();
  if (GameObject* d = dollView_.get()) scene().destroy(*d);
  dollView_.reset();
  // -1 is no doll, so the next view is taken as new.
  dollViewKind_ = -1;
}

GameObject& GameEditorController::makeView(const EditorObject& o) {
  Transform* parent = levelParent.get() ? &levelParent->transform() : nullptr;
  GameObject& root =
      scene().createObject(o.isDoll() ? "EditorDoll" : "EditorObject" + std::to_string(o.idObjectInMap), parent);
  // The root carries place and angle, and the body below it carries the scale. Mask and corner
  // marker hang beside the body, because their sizes come from an outline that is already scaled.
  GameObject& body = scene().createObject("Body", &root.transform());
  if (o.isDoll()) {
    const Color c = kDollColours[static_cast<int>(model_->dollKind())];
    GameObject& head = scene().createObject("Head", &root.transform());
    // The head is 1.1 high around 1.25, so its top is at 1.8, half of kDollHeight. The doll's
    // orders, 19 to 21, put it in front of the objects.
    head.transform().setLocalPosition({0, 1.25f, 0});
    shape(head, ShapeKind::Circle, {1.1f, 1.1f, 0}, c, 21);
    shape(body, ShapeKind::Box, {0.8f, 1.5f, 0}, c, 20).offset = {0, 0.05f, 0};
    GameObject& legs = scene().createObject("Legs", &root.transform());
    shape(legs, ShapeKind::Box, {0.7f, 1.1f, 0}, {0.25f, 0.25f, 0.3f, 1}, 19).offset = {0, -1.2f, 0};
  } else if (const EditorKind* k = findEditorKind(o.idObject)) {
    switch (k->shape) {
      case KindShape::Box: shape(body, ShapeKind::Box, k->size, k->color, 10); break;
      case KindShape::Circle: shape(body, ShapeKind::Circle, k->size, k->color, 10); break;
      case KindShape::Ramp: {
        ShapeRenderer& s = shape(body, ShapeKind::Polygon, k->size, k->color, 10);
        const float w = k->size.x / 2, h = k->size.y / 2;
        // A right triangle with its upright side on the left, so the slope runs down to the right.
        s.points = {{-w, h, 0}, {-w, -h, 0}, {w, -h, 0}};
        break;
      }
      case KindShape::Stairs: {
        const float w = k->size.x, h = k->size.y;
        for (int i = 0; i < 3; ++i) {
          GameObject& step = scene().createObject("Step", &body.transform());
          // Each step is a third of the width and stands on the same base line. With a height of 3
          // they are 3, 2 and 1 high, going down to the right.
          const float sw = w / 3, sh = h - i * h / 3;
          step.transform().setLocalPosition({-w / 2 + sw / 2 + sw * i, -h / 2 + sh / 2, 0});
          shape(step, ShapeKind::Box, {sw, sh, 0}, k->color, 10);
        }
        break;
      }
    }
    // The part that turns: the saw's teeth and spoke, a ghost of the spinner's bar with a
    // mark at one end. The object's own outline stays where it stands.
    if (o.idObject == kKindSaw) {
      GameObject& spin = scene().createObject("Spin", &root.transform());
      const float r = k->size.x / 2;
      for (int i = 0; i < 8; ++i) {
        GameObject& tooth = scene().createObject("Tooth", &spin.transform());
        const float a = static_cast<float>(i) * 45.0f;
        tooth.transform().setLocalPosition(turn({r, 0, 0}, a));
        // The extra 45 degrees point a corner of the square outward. The teeth lie behind the
        // disc, so their outer parts show as spikes.
        tooth.transform().setLocalRotation(a + 45.0f);
        shape(tooth, ShapeKind::Box, {0.45f, 0.45f, 0}, k->color, 9);
      }
      GameObject& spoke = scene().createObject("Spoke", &spin.transform());
      shape(spoke, ShapeKind::Box, {r * 1.6f, 0.25f, 0}, {0.55f, 0.57f, 0.62f, 1}, 11);
    }
    if (o.idObject == kKindSpinner) {
      GameObject& spin = scene().createObject("Spin", &root.transform());
      GameObject& ghost = scene().createObject("Ghost", &spin.transform());
      // Full size at 35 percent, so the solid bar at the object's true angle stays readable under
      // the turning one.
      ShapeRenderer& g = shape(ghost, ShapeKind::Box, k->size, {k->color.r, k->color.g, k->color.b, 0.35f}, 11);
      g.outlineWidth = 0;
      GameObject& tip = scene().createObject("Tip", &spin.transform());
      // The bar looks the same after half a turn; a mark at one end makes the direction visible.
      tip.transform().setLocalPosition({k->size.x / 2 - 0.6f, 0, 0});
      shape(tip, ShapeKind::Circle, {0.6f, 0.6f, 0}, {1, 1, 1, 1}, 11);
    }
    if (o.idObject == kKindSaw || o.idObject == kKindSpinner) {
      // Fixed to the root, so it is neither turned nor scaled with the spinning part.
      GameObject& hub = scene().createObject("Hub", &root.transform());
      shape(hub, ShapeKind::Circle, {0.6f, 0.6f, 0}, {0.2f, 0.2f, 0.25f, 1}, 12);
    }
  }
  GameObject& mask = scene().createObject("Mask", &root.transform());
  // A unit box for now: syncView sizes and colours it, and order 30 puts it over all parts.
  ShapeRenderer& m = shape(mask, ShapeKind::Box, {1, 1, 0}, kMaskFree, 30);
  m.outlineWidth = 0;
  m.visible = false;
  // The corner marker: a bracket just outside each corner of the outline, shown while the
  // object is selected. Its arms are sized when it is placed.
  GameObject& corner = scene().createObject("Corner", &root.transform());
  for (int i = 0; i < 4; ++i) {
    // placeCornerMarker finds corners and arms by these names and expects the numbers
    // counter-clockwise from the lower left.
    GameObject& c = scene().createObject("Corner" + std::to_string(i), &corner.transform());
    shape(scene().createObject("ArmX", &c.transform()), ShapeKind::Box, {1, 1, 0}, {1, 1, 1, 1}, 31);
    shape(scene().createObject("ArmY", &c.transform()), ShapeKind::Box, {1, 1, 0}, {1, 1, 1, 1}, 31);
  }
  corner.setActive(false);
  return root;
}

void GameEditorController::syncView() {
  if (!model_ || !model_->open()) return;
  // Objects.
  for (auto it = views_.begin(); it != views_.end();) {
    const EditorObject* o = model_->find(it->first);
    // A number can come back with another kind, and the old picture would then be wrong; such a
    // view is dropped and made again below.
    if (!o || viewKinds_[it->first] != o->idObject) {
      if (GameObject* g = it->second.get()) scene().destroy(*g);
      viewKinds_.erase(it->first);
      spin_.erase(it->first);
      // The other two tables are cleared first, because the iterator that holds the number is
      // given up here.
      it = views_.erase(it);
    } else {
      ++it;
    }
  }
  auto place = [this](GameObject& g, const EditorObject& o, bool selected) {
    g.transform().setPosition(o.position);
    g.transform().setLocalRotation(o.rotation);
    // Scaling the root instead would stretch the mask and the brackets a second time.
    if (Transform* body = g.transform().find("Body")) body->setLocalScale(o.scale);
    if (Transform* spin = g.transform().find("Spin")) {
      spin->setLocalScale(o.scale);
      spin->setLocalRotation(spinAngle(o.idObjectInMap));
    }
    if (Transform* mask = g.transform().find("Mask")) {
      const Outline outline = model_->outlineOf(o);
      if (auto* m = mask->gameObject().getComponent<ShapeRenderer>()) {
        // 0.15 wider than the outline on each side.
        m->size = {outline.halfWidth * 2 + 0.3f, outline.halfHeight * 2 + 0.3f, 0};
        const bool overlapping = model_->overlaps(o);
        m->fillColor = overlapping ? kMaskOverlap : kMaskFree;
        // An overlap shows without any selection, so the player can see what keeps the map from
        // being played.
        m->visible = overlapping || selected;
      }
    }
    if (Transform* corner = g.transform().find("Corner")) {
      corner->gameObject().setActive(selected);
      if (selected) placeCornerMarker(*corner, model_->outlineOf(o));
    }
  };
  for (const EditorObject& o : model_->objects()) {
    // Creates an empty reference for a new object, which the next line turns into a view.
    Ref<GameObject>& ref = views_[o.idObjectInMap];
    if (!ref.get()) {
      ref = &makeView(o);
      viewKinds_[o.idObjectInMap] = o.idObject;
    }
    // Compared by address, which relies on selected() pointing into the list that is walked here.
    place(*ref, o, model_->selected() == &o);
  }
  // The doll.
  const int kind = static_cast<int>(model_->dollKind());
  // The doll's colour is set when its view is made, so a different doll needs a new view.
  if (dollView_.get() && dollViewKind_ != kind) {
    scene().destroy(*dollView_);
    dollView_.reset();
  }
  if (!dollView_.get()) {
    dollView_ = &makeView(model_->doll());
    dollViewKind_ = kind;
  }
  place(*dollView_, model_->doll(), model_->dollSelected());
}

void GameEditorController::syncWidgets() {
  const bool building = model_ && model_->open() && shownRef(widgets.buildPanel);
  // A closing tab stays drawn until it has slid away.
  auto sliding = [](const Ref<ui::Widget>& w) {
    const ui::Tween* t = tweenOf(w, ui::TweenProperty::Position);
    return t && t->playing();
  };
  show(widgets.palette, building && (tabs_.itemsOpen() || sliding(widgets.palette)));
  // The dolls are drawn while sliding only as long as the items are open; when both close, they
  // vanish at once.
  show(widgets.dolls, building && (tabs_.dollsOpen() || (tabs_.itemsOpen() && sliding(widgets.dolls))));
  show(widgets.duplicate, building && model_->objectButtonsShown());
  show(widgets.remove, building && model_->objectButtonsShown());
  show(widgets.rotate, building && model_->rotateButtonShown());
  auto track = [this, building](const Ref<ui::Widget>& w, std::optional<Vec3> at) {
    ui::Widget* p = w.get();
    if (!p) return;
    p->setVisible(building && at.has_value());
    // Set every frame, so the marker stays on its object while the camera pans or zooms.
    if (at) p->setPosition(worldToReference(*at));
  };
  std::optional<Vec3> sel;
  if (model_ && model_->selected()) sel = model_->selected()->position;
  // The doll is not part of selected(), so it is asked for separately.
  if (model_ && model_->dollSelected()) sel = model_->doll().position;
  track(widgets.selected, sel);
  // Empty for the doll or without a selection, which hides the handle.
  track(widgets.rotateHandle, rotateHandlePosition());
  track(widgets.scaleHandle, scaleHandlePosition());
}

}  // namespace rf
