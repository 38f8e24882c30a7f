#pragma once
// The editor scene's controller: owns the map being edited (EditorModel), draws it as
// scene objects, turns touches into selection, moves, turns, scaling, pans and zooms, and
// carries out the screens' buttons: new map, open, save with its thumbnail, rename,
// delete, play and the ways back.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/geometry.h"
#include "game/editor/editor_model.h"

namespace rf {

class Camera;
class GameObject;
class Scene;
class GameDataEditorMode;
class ShapeRenderer;
namespace ui {
class Button;
class Label;
class TextInput;
class Widget;
}  // namespace ui

/// The build panel's tab button: four presses open the objects, open the dolls beside
/// them, close the dolls and close the objects.
struct EditorTabs {
  bool tabItem = false, tabStickman = false;
  void press();
  bool itemsOpen() const { return tabItem || tabStickman; }
  bool dollsOpen() const { return tabItem && tabStickman; }
};

/// The widgets the controller shows, hides and fills.
struct EditorWidgets {
  Ref<ui::Widget> root, listPanel, listContent, buildPanel, namePanel, mapNamePanel, deletePanel, noInternet;
  Ref<ui::TextInput> nameInput;
  Ref<ui::Label> coin, mapName, mapNameTitle, status, emptyList;
  /// The arrow on the tab button: up while the next press opens a tab, down while it closes one.
  Ref<ui::Widget> tabArrow, listTitle;
  Ref<ui::Widget> palette, dolls, duplicate, remove, rotate, play, playDisabled, warning, selected, rotateHandle,
      scaleHandle;
};

/// Where the build panel's tabs stand open and where they slide in from (offsets from the
/// bottom middle of the screen), and how long a slide takes.
namespace editor_tabs {
inline constexpr ui::Vec2 kPaletteOpen{0, -115}, kPaletteClosed{0, 25};
inline constexpr ui::Vec2 kDollsOpen{0, -397}, kDollsClosed{0, -200};
inline constexpr float kSlideSeconds = 0.3f;
/// Rotation of the tab arrow: pointing up, and pointing down.
inline constexpr float kArrowOpen = 90, kArrowClose = -90;
}  // namespace editor_tabs

/// The editor camera's panning box (the view stays inside it) and its zoom range. The box
/// below is the fallback for a scene whose background has no size.
struct EditorCameraLimits {
  float minX = -160, maxX = 160, minY = -120, maxY = 120;
  float zoomOutMin = 4, zoomOutMax = 60;
};

/// The panning box around where the camera starts: the background's width and height over
/// 2.5 to each side. The zoom range is kept from `limits`; without a background size (zero,
/// negative or not a number) `limits` is returned as it is.
EditorCameraLimits panLimits(Vec3 cameraStart, Vec3 backgroundSize, const EditorCameraLimits& limits);

/// The camera target for a pan, kept so the view stays inside the limits; a view wider or
/// taller than the box is centred on it.
Vec3 clampCamera(Vec3 target, float orthographicSize, float aspect, const EditorCameraLimits& limits);

class GameEditorController : public Behaviour {
 public:
  GameEditorController();
  ~GameEditorController() override;

  void start() override;
  void update() override;
  void onDestroy() override;

  EditorModel* model() { return model_.get(); }
  const EditorTabs& tabs() const { return tabs_; }
  Camera* camera() const;

  /// The click every editor button makes.
  void OnClickButton();

  // Build panel.
  void CreatItem(int32_t kind);
  void AddDoll(int32_t doll);
  void DeleteItem();
  void DuplicateItem();
  void RotateItem();
  /// Saves every object, the header and the thumbnail, then shows the map-name panel.
  void SaveGame();
  void OnClickBtnTab();
  /// Back to the map list; unsaved moves are dropped.
  void OnClickMaps();
  void LoadLevelCurrent(int32_t idLevel, const std::string& name, int64_t score);

  // Map list.
  void OnClickNewLevel();
  void OnClickBack();
  void OnClickPlayLevel(int32_t id);
  void OnClickEditLevel(int32_t id);
  void OnClickDeleteLevel(int32_t id);
  void OnClickConfirmDelete();
  void OnClickCancelDelete();
  /// Writes a new map's header; its id, or nothing when it could not be stored.
  std::optional<int32_t> CreatNewLevel(const std::string& name);
  void DeleteLevel(int32_t id);
  void rebuildList();

  // Name input.
  void OnClickYesButton();
  void OnClickNoButton();

  // Map-name panel.
  void OnClickPlay();
  void OnClickRename();
  void OnClickMainMenu();
  void OnClickExit();
  void HideInternetPanel();

  // Touches, in reference units; ids as the interface reports them.
  void touchDown(int pointerId, ui::Vec2 reference);
  void touchMove(int pointerId, ui::Vec2 reference);
  void touchUp(int pointerId);
  /// Every pointer was lost (the window went to the background).
  void touchCancel();
  void wheel(float steps);
  /// Zooms by k: the orthographic size shrinks by k within the limits.
  void zoom(float k);

  Vec3 referenceToWorld(ui::Vec2 reference) const;
  ui::Vec2 worldToReference(Vec3 world) const;
  /// How far the spinning part of object `id` has turned (degrees, counter-clockwise); 0 for
  /// kinds that do not spin.
  float spinAngle(int32_t id) const;
  /// Blade turn of a saw and bar turn of a spinner, degrees per second.
  static constexpr float kSawSpinSpeed = 360, kSpinnerSpinSpeed = 120;

  /// Where the selected object's rotate and scale handles stand (world), when one is selected.
  std::optional<Vec3> rotateHandlePosition() const;
  std::optional<Vec3> scaleHandlePosition() const;

  EditorWidgets widgets;
  EditorCameraLimits limits;
  Ref<GameObject> cameraObject, levelParent, background;

 private:
  enum class Grab { None, Move, Rotate, Scale, Pan, Pinch };

  std::string text(const char* key) const;
  void showStatus(const std::string& message);
  void showList();
  void showBuild();
  bool connected();
  void syncView();
  void syncWidgets();
  void destroyViews();
  GameObject& makeView(const EditorObject& o);
  void holdStep(float dt);
  void endGrab();
  void requestThumbnail();
  /// Slides the tabs and turns the arrow from the state before a press to the one after.
  void animateTabs(EditorTabs before);
  /// Shows a dialog and runs its pop-in.
  void popIn(const Ref<ui::Widget>& dialog);

  std::unique_ptr<EditorModel> model_;
  GameDataEditorMode* store_ = nullptr;
  EditorTabs tabs_;
  std::map<int32_t, Ref<GameObject>> views_;
  std::map<int32_t, int32_t> viewKinds_;
  /// How far each saw's blade and each spinner's bar has turned, degrees.
  std::map<int32_t, float> spin_;
  Ref<GameObject> dollView_;
  int32_t dollViewKind_ = -1;
  /// The list's entries by map id, newest first on screen.
  std::map<int32_t, Ref<ui::Widget>> entries_;
  /// The row after the last entry; none while the list is empty.
  Ref<ui::Widget> listEnd_;
  std::map<int, ui::Vec2> pointers_;
  std::map<int, ui::Vec2> previous_;
  Grab grab_ = Grab::None;
  /// The pointer that drives `grab_`; pointer ids may be negative (the right mouse button).
  std::optional<int> grabPointer_;
  Vec3 grabOffset_, posOld_, touchStart_;
  int32_t pendingDelete_ = 0;
  float statusLeft_ = 0;
  Subscription panels_;
};

/// How far the selected object's corner marker stands outside its outline, world units.
inline constexpr float kCornerMarkerMargin = 0.3f;

inline constexpr const char* kEditorUiRoot = "editorUi";
inline constexpr const char* kEditorClickClip = "button_click";

/// One entry of the map list, the index-th from the top.
ui::Widget& addMapEntry(GameEditorController& controller, ui::Widget& content, const LevelEditor& header, int index);
/// The distance from one list entry to the next, and how long the entries take to close a gap.
/// The top entry stands kMapEntryGap under the list's top.
inline constexpr float kMapEntryStep = 240, kMapEntryGap = 20, kMapEntrySlideSeconds = 0.3f;
/// The row after the last entry of the map list, `count` entries down from the top.
ui::Widget& addListEnd(GameEditorController& controller, ui::Widget& content, int count);
inline constexpr float kMapListEndHeight = 140;
/// The editor scene: its camera, the map's parent, the controller and every screen.
Ref<GameEditorController> installEditorScene(Scene& scene, ui::Widget& parent);

}  // namespace rf
