#pragma once
// Puts the daily systems into the menu scene: their objects and panels, the main menu's
// buttons that open them (daily calendar, missions, bank, wheel, online bonus, profile,
// ranking) and the name editor. The menu hands over its root, its main panel and its toast.
//
//   DailyMenu& daily = installDailyMenu(scene, root, mainPanel, [toast](int id) { ... });

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/daily/bank.h"

namespace rf {

class DailyMissionUI;
class DailyRewardUI;
class LuckySpinUI;
class OnlineBonusUI;
class RankPanel;
class Scene;
class UpdateUserInfo;
namespace ui {
class Button;
class TextInput;
class Widget;
}  // namespace ui

/// The bank panel, the name editor and the handles of every daily panel.
class DailyMenu : public Behaviour {
 public:
  void onDestroy() override;
  /// The buttons' dots: the calendar's reward waits, a mission or the chest is ready, a
  /// bank payout may be taken.
  void update() override;

  Ref<DailyRewardUI> dailyReward;
  Ref<DailyMissionUI> missions;
  Ref<OnlineBonusUI> onlineBonus;
  Ref<LuckySpinUI> wheel;
  Ref<UpdateUserInfo> profile;
  Ref<RankPanel> rank;
  std::unique_ptr<BankDepositSlot> bank[2];

  Ref<ui::Widget> menuPanel, bankPanel, namePanel, videoIcon, avatarHint;
  Ref<ui::Widget> dailyDot, missionsDot, bankDot;
  Ref<ui::TextInput> nameInput;

  void ShowBank();
  void HideBank();
  bool bankShown() const;
  void ShowAvatarPanel();
  void HideAvatarPanel();
  void ShowEditNamePanel();
  void HideEditNamePanel();
  /// The first change is free; later ones after a video watched to the end.
  void OnEditNameButton();

 private:
  void applyName();
};

/// Widget names of the daily buttons for scripts.
inline constexpr const char* kDailyButton = "dailyButton";
inline constexpr const char* kMissionsButton = "missionsButton";
inline constexpr const char* kBankButton = "bankButton";
inline constexpr const char* kWheelButton = "wheelButton";
inline constexpr const char* kProfileButton = "profileButton";
inline constexpr const char* kRankButton = "rankButton";

/// Builds everything; `notify` shows the menu's toast.
DailyMenu& installDailyMenu(Scene& scene, ui::Widget& root, ui::Widget& mainPanel, std::function<void(int)> notify);

}  // namespace rf
