/*
 * Builds the editor scene's title, back button and no-internet panel, and puts the behaviour that
 * drives them on one object. The panel follows CheckNetwork: the shell subscribes to its change
 * event and re-reads its state each time. Button handlers go through a reference to the shell and
 * do nothing once it no longer resolves. The shell owns the widget tree's end of life, destroying
 * the root with itself.
 */
#include "game/menu/editor_shell.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/check_network.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/gameplay_scene.h"
#include "game/ingame_ui/hud_style.h"
#include "game/presentation/sprite_names.h"

namespace rf {

// Reads the state once straight after subscribing, because a change made before the subscription
// would not be announced again.
void EditorShell::awake() {
  if (CheckNetwork* net = CheckNetwork::instance(engine())) {
    panels_ = net->OnPanelsChange.subscribe([this] { refreshInternetPanel(); });
    refreshInternetPanel();
  }
}

void EditorShell::start() { engine().time().setTimeScale(1); }

void EditorShell::onDestroy() {
  // The subscription goes first, so that no panel change calls into the shell while it is being
  // torn down.
  panels_ = {};
  if (ui::Widget* w = root.get()) w->destroy();
}

void EditorShell::BackToMenu() {
  // The flag is cleared before the load starts, so the menu scene finds it already false.
  if (GameFlowData* data = GameFlowData::instance(engine())) data->loadLevelsList = false;
  if (LoadUIAsync* loader = engine().get<LoadUIAsync>()) loader->LoadMenu();
}

// Changes only CheckNetwork's state; the widget's visibility is taken from that state in
// refreshInternetPanel.
void EditorShell::HideInternetPanel() {
  if (CheckNetwork* net = CheckNetwork::instance(engine())) net->HiddenPanelUI();
}

void EditorShell::refreshInternetPanel() {
  CheckNetwork* net = CheckNetwork::instance(engine());
  // Without a CheckNetwork the panel is hidden.
  if (ui::Widget* w = noInternet.get()) w->setVisible(net && net->panelUIShown());
}

Ref<EditorShell> installEditorShell(Scene& scene, ui::Widget& parent) {
  const GameFlowData* catalogue = GameFlowData::instance(scene.engine());
  auto text = [catalogue](const char* key) { return catalogue ? catalogue->text(key) : std::string(); };
  ui::Widget& root = hud::layer(parent, kEditorUiRoot);
  ui::Label& title = hud::label(root, "editorTitle", text("custommap"), 64, hud::kOrange, true);
  title.place({0.5f, 0}, {0, 200}, {640, 100});
  ui::Button& back = hud::button(root, "backButton", "", {120, 110}, hud::kBlue, std::string(sprites::kArrow));
  back.place({0, 1}, {30, -40}, {120, 110});
  if (ui::Widget* icon = back.find("backButton_icon")) icon->setRotation(180);
  ui::Panel& offline = hud::dimmer(root, "noInternetUI");
  offline.setVisible(false);
  ui::Panel& card = hud::card(offline, "noInternetUICard", {560, 380});
  ui::Label& msg = hud::label(card, "noInternetUIText", text("nointernet"), 36, hud::kInk);
  msg.place({0.5f, 0}, {0, 50}, {500, 180});
  msg.style.wrap = true;
  ui::Button& close = hud::button(card, "noInternetUIClose", "", {200, 100}, hud::kBlue, std::string(sprites::kCheck));
  close.place({0.5f, 1}, {0, -40}, {200, 100});

  GameObject& obj = scene.createObject("GameEditorShell");
  obj.addComponent<CheckNetworkPause>();
  // Inactive while the references are filled in: awake calls refreshInternetPanel, which needs
  // noInternet to be set by then.
  obj.setActive(false);
  auto& shell = obj.addComponent<EditorShell>();
  shell.root = &root;
  shell.noInternet = &offline;
  Ref<EditorShell> s(&shell);
  back.onClick = [s] {
    if (EditorShell* e = s.get()) e->BackToMenu();
  };
  close.onClick = [s] {
    if (EditorShell* e = s.get()) e->HideInternetPanel();
  };
  obj.setActive(true);
  return s;
}

}  // namespace rf
