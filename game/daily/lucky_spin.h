#pragma once
// The lucky wheel: a kinematic physics wheel with a peg between every two prizes, turned
// one step per physics step by spins in hand, a free spin every 600 s of running time or a
// video, and stopped with the drawn prize's marker under the pointer. The panel's wheel
// picture follows the body's rotation; a peg passing the pointer's trigger ticks.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/daily/daily_content.h"

namespace rf {

class AudioSource;
class GameObject;
class RigidBody;
class Scene;
namespace ui {
class Button;
class Image;
class Label;
class Widget;
}  // namespace ui

/// Tag of the wheel's pegs.
inline constexpr const char* kLuckySpinPointTag = "LuckySpinPoint";

/// Plays its tick when a peg enters the pointer's trigger.
class LuckySpinAudio : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override;
  std::string clip = "coin_tick";
  /// Pegs that passed, sound on or off.
  int passes = 0;
};

class LuckySpinUI : public Behaviour {
 public:
  static constexpr double rewardDuration = 600;
  /// Radius of the prize markers on the physics wheel, in world units.
  static constexpr float kMarkerRadius = 4;
  static constexpr float kPegRadius = 5;

  struct Widgets {
    Ref<ui::Widget> panel, menuPanel;
    /// Turns with the physics wheel.
    Ref<ui::Widget> wheel;
    std::vector<Ref<ui::Image>> lights;
    Ref<ui::Label> spinsLeft, readyLabel, timeLabel;
    Ref<ui::Button> spinButton, freeSpinButton, videoButton;
    Ref<ui::Widget> prizePanel, coinGroup, itemGroup;
    Ref<ui::Label> coinText, itemName;
    Ref<ui::Image> itemPicture;
  };
  Widgets widgets;
  /// Shows toast 1 (the menu's toast).
  std::function<void(int)> notify;

  /// Builds the physics wheel, its pegs, markers and pointer in `scene`, far from the
  /// level, and makes this the wheel's panel.
  void buildWheel(Scene& scene, Vec3 at);

  void start() override;
  void update() override;

  void ShowPanel();
  void HidePanel();
  void SpinNormal();
  void FreeSpinNow();
  void WatchVideoFreeSpin();
  void HidePanelPrize();
  /// Starts a spin with a drawn prize; nothing while one runs.
  void StartSpin();
  /// The same with the prize chosen (tests and the draw).
  void StartSpinFor(int prize);

  bool spinning = false;
  int phase = 0;
  float spinSpeed = 0;
  float baseSpeed = 600;
  int timeLeft = 0;
  bool isCounting = false;
  /// The prize of the running or last spin.
  int prize = -1;
  /// What the last spin paid: coins, or the item key granted.
  int paidCoins = 0;
  std::string paidItem;

  RigidBody* wheelBody() const;
  /// Degrees between the prize's marker and the pointer, 0 when under it.
  float markerOffset(int prizeIndex) const;
  LuckySpinAudio* pointer() const;

 private:
  Sequence wheelSequence(int prize);
  Sequence duckMusic();
  void payPrize(int prize);
  void refreshFreeSpin();
  Vec3 centre() const;

  Ref<GameObject> wheel_, pointer_;
  std::vector<Ref<GameObject>> markers_;
};

}  // namespace rf
