#pragma once
// The profile: display name, avatar and frame. Every avatar and frame has a mission (play
// so many dismounts, claim the weekly bank, reach the top of the ranking ...) or, for some
// avatars, a price; the panel shows them, claims, buys, previews and saves the choice.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/daily/daily_content.h"

namespace rf {

class PlayerPersistentData;
namespace ui {
class Button;
class Image;
class Label;
class Widget;
}  // namespace ui

/// Longest display name, in characters.
inline constexpr size_t kMaxDisplayName = 20;

/// A display name as stored and shown: control characters and invalid UTF-8 removed, spaces
/// at both ends trimmed, at most 20 characters.
std::string cleanDisplayName(std::string_view typed);

/// The avatar and frame missions and their pictures ("avatar<i>", "frame<i>").
class AvatarMissionController {
 public:
  explicit AvatarMissionController(const DailyContent& content) : content_(content) {}
  const std::vector<AvatarMission>& amList() const { return content_.amList; }
  const std::vector<AvatarFrameMission>& afmList() const { return content_.afmList; }
  static std::string avatarPicture(int id);
  /// "" for no frame (-1).
  static std::string framePicture(int id);

 private:
  const DailyContent& content_;
};

/// One avatar or frame of the profile panel.
class UserInfoItem {
 public:
  enum class UserInfo { Avatar = 0, Frame = 1 };
  struct Widgets {
    Ref<ui::Button> button;
    Ref<ui::Image> picture, lockOverlay;
  };
  UserInfoItem(Widgets widgets, PlayerPersistentData& player);

  /// Reads the state and progress and moves a met mission to ready.
  void SetItem(int id, UserInfo userInfo, AvatarMissionType amType, AvatarFrameMissionType afmType, int require);

  UserInfo userInfo = UserInfo::Avatar;
  int userInfoId = 0;
  AvatarMissionType amType = AvatarMissionType::Free;
  AvatarFrameMissionType afmType = AvatarFrameMissionType::None;
  int require = 0;
  int type = 0;  ///< the state read
  int currentProgress = 0;
  bool isUnlocked = false;
  const Widgets& widgets() const { return w_; }

 private:
  Widgets w_;
  PlayerPersistentData& player_;
};

class UpdateUserInfo : public Behaviour {
 public:
  struct Widgets {
    Ref<ui::Widget> panel, avatarPanel, framePanel, avatarGrid, frameGrid, alertPanel, menuPanel;
    Ref<ui::Label> nameLabel, missionText, rankLine, alertPrice;
    Ref<ui::Image> avatarPreview, framePreview, coinIcon;
    /// The game services' picture of the signed-in player, on the avatar's corner.
    Ref<ui::Image> servicePicture;
    Ref<ui::Button> avatarTab, frameTab, collectButton;
    /// Builds one item's widgets under a grid.
    std::function<UserInfoItem::Widgets(ui::Widget& grid, int id, bool frame)> makeItem;
  };
  Widgets widgets;
  /// Told of a save (the ranking panel shows the new avatar).
  std::function<void(int avatar, int frame)> onSaved;

  void awake() override;

  /// Shows the panel with the stored choice.
  void Show();
  void Hide();
  bool shown() const;
  void UpdateItem();
  void OnSelectButton(UserInfoItem& item);
  void OnClaimButton();
  void OnBuyButton();
  void ShowAlertPanel();
  void HideAlertPanel();
  void OnSaveButton();
  void OnAvatarButton();
  void OnFrameButton();
  void UpdatePlayerName(const std::string& name);

  int chosenAvatar = 0;
  int chosenFrame = -1;
  UserInfoItem* currentAvatar = nullptr;
  UserInfoItem* currentFrame = nullptr;
  UserInfoItem* currentUserInfo = nullptr;
  UserInfoItem* avatarItem(int id) const;
  UserInfoItem* frameItem(int id) const;

 private:
  void build();
  std::string missionText(const UserInfoItem& item) const;
  void refreshCollectButton();

  PlayerPersistentData* player_ = nullptr;
  std::vector<std::unique_ptr<UserInfoItem>> avatars_, frames_;
};

}  // namespace rf
