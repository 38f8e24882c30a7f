#pragma once
// The map editor's scene as it stands: its title, the editor's no-internet panel and the
// way back to the menu. The editor's own screens build on this scene.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace rf {

class Scene;
namespace ui {
class Widget;
}

class EditorShell : public Behaviour {
 public:
  void awake() override;
  void start() override;
  void onDestroy() override;
  /// Back to the menu's main panel.
  void BackToMenu();
  void HideInternetPanel();

  Ref<ui::Widget> root, noInternet;

 private:
  void refreshInternetPanel();
  Subscription panels_;
};

inline constexpr const char* kEditorUiRoot = "editorUi";

Ref<EditorShell> installEditorShell(Scene& scene, ui::Widget& parent);

}  // namespace rf
