#pragma once
// The first scene of a run: the game's name, a tip, and a bar that fills while the
// services start. After kLoadingSeconds of game time it goes on to the menu, without the
// loader's mask (it is a loading screen itself).
//
//   installLoadingScene(engine.loadScene("loading"), ui.root());

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace rf {

class Scene;
namespace ui {
class Image;
class Widget;
}  // namespace ui

inline constexpr float kLoadingSeconds = 8;
inline constexpr const char* kLoadingUiRoot = "loadingUi";

class GameLoaderStart : public Behaviour {
 public:
  void start() override;
  void update() override;
  void onDestroy() override;

  static GameLoaderStart* instance(Engine& engine);

  Ref<ui::Widget> root;
  Ref<ui::Image> bar;

 private:
  Sequence startUp();
  float elapsed_ = 0;
  bool registered_ = false;
};

Ref<GameLoaderStart> installLoadingScene(Scene& scene, ui::Widget& parent);

}  // namespace rf
