#pragma once
// The five daily missions: the roll of the day's missions and tiers, the mission panel with
// one row per mission, the chest that opens after 30 collected missions, and the one-time
// offer to roll the day's missions again for a video.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "game/daily/daily_content.h"

namespace rf {

class Engine;
class PlayerPersistentData;
class Random;
namespace ui {
class Button;
class Image;
class Label;
class Widget;
}  // namespace ui

inline constexpr int kDailyMissionRows = 5;
inline constexpr int kDailyMissionChestCount = 30;
/// The re-roll is offered at every fifth collected mission.
inline constexpr int kDailyMissionResetStep = 5;

class DailyMissionController {
 public:
  DailyMissionController(PlayerPersistentData& player, const DailyContent& content);

  /// Rolls the day: missions 0 to 4 in a random order, each one's progress and state
  /// cleared, a tier 0 to 2 per row, the Online target from its row's tier.
  void SetUpOnNewDay(Random& random);

  std::string DailyMissionID() const;
  std::string DailyMissionRewardID() const;

  struct Row {
    int id = 0;
    const DailyMission* mission = nullptr;
    RewardType tier;
  };
  /// The stored day: five rows, or nothing when either stored list is malformed or names a
  /// mission or tier the catalogue lacks.
  std::optional<std::array<Row, kDailyMissionRows>> rows() const;

 private:
  PlayerPersistentData& player_;
  const DailyContent& content_;
};

/// One row of the mission panel.
class DailyMissionItem {
 public:
  struct Widgets {
    Ref<ui::Image> icon;
    Ref<ui::Label> description, reward;
    Ref<ui::Button> button;
  };
  DailyMissionItem(Widgets widgets, PlayerPersistentData& player);

  void SetItem(int id, DailyMissionType dmType, int require, int reward);
  /// The per-frame look; the Online row shows the countdown while it runs.
  void refresh(int onlineSecondsLeft);
  /// Pays the reward once, in state 1 only.
  void OnCollectButton();

  int id = 0;
  DailyMissionType dmType = DailyMissionType::EarnCoin;
  int require = 0;
  int reward = 0;
  const Widgets& widgets() const { return w_; }

 private:
  Widgets w_;
  PlayerPersistentData& player_;
  int progressAtSetup_ = 0;
};

class DailyMissionUI : public Behaviour {
 public:
  struct Widgets {
    Ref<ui::Widget> panel, missionList;
    std::array<DailyMissionItem::Widgets, kDailyMissionRows> rows;
    Ref<ui::Label> chestProgress;
    Ref<ui::Image> chestBar;
    Ref<ui::Button> chestButton;
    /// The opening box, the reward panel with its text, and the re-roll offer.
    Ref<ui::Widget> chestBox, rewardPanel, resetOffer;
    Ref<ui::Label> rewardText;
  };
  Widgets widgets;

  void awake() override;
  void onDestroy() override;
  void update() override;

  void Show();
  void Hide();
  bool shown() const;

  /// Reads the stored day and sets the rows up (rolling anew when the stored day is bad).
  void TotalSetup();
  void SetUp();
  void DailyMissionChest();
  void ResetDailyNow();
  void OnWatchToResetDailyMissionButton();
  /// Declines the offer for now.
  void HideResetOffer();
  void OnOpenDailyMissionChestButton();
  void OnClaimButton();
  void OnClaimX2Button();

  /// The chest's amount being shown (0 when no chest is open).
  int rewardAmount = 0;
  DailyMissionItem* item(int row) const;
  bool chestReady() const;

 private:
  Sequence openChest();
  void payChest(int amount);

  PlayerPersistentData* player_ = nullptr;
  std::vector<std::unique_ptr<DailyMissionItem>> items_;
  Subscription chestChange_;
  bool opening_ = false;
};

/// The chest's amount for a uniform draw r in [0, 1].
int dailyMissionChestAmount(float r);

}  // namespace rf
