#pragma once
// The ranking panel over the cached main leaderboard: the first 20 rows, and the player's
// own row when the player is among the first 21. Showing it asks the online service for a
// fresh board, which the next showing reads; on the last day of the login cycle the
// player's position feeds the top-score frame missions.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace rf {

namespace ui {
class Image;
class Label;
class Widget;
}  // namespace ui

inline constexpr int kRankRows = 20;

/// One row of the ranking.
class RankSlot {
 public:
  struct Widgets {
    Ref<ui::Widget> row;
    Ref<ui::Image> background, avatar, frame, medal;
    Ref<ui::Label> position, name, score;
  };
  explicit RankSlot(Widgets widgets) : w_(std::move(widgets)) {}
  /// `position` counts from 0.
  void SetRankSlot(int position, const std::string& country, const std::string& name, int score, int avatar,
                   int frame);
  const Widgets& widgets() const { return w_; }
  int position = 0;
  std::string name;
  int score = 0;

 private:
  Widgets w_;
};

class RankPanel : public Behaviour {
 public:
  struct Widgets {
    Ref<ui::Widget> panel, list, ownRowHolder, menuPanel;
    Ref<ui::Label> nameLabel, emptyHint;
    Ref<ui::Image> avatarButtonPicture, framePicture;
    /// Builds one row under `parent`.
    std::function<RankSlot::Widgets(ui::Widget& parent)> makeRow;
  };
  Widgets widgets;

  void start() override;

  void Show();
  void Hide();
  bool shown() const;
  void UpdateRankMainBoard();
  void UpdateAvatar(int avatarId, int avatarFrameId);
  void UpdatePlayerName(const std::string& name);

  const std::vector<std::unique_ptr<RankSlot>>& rows() const { return rows_; }
  RankSlot* ownRow() const { return own_.get(); }

 private:
  void clearRows();
  std::vector<std::unique_ptr<RankSlot>> rows_;
  std::unique_ptr<RankSlot> own_;
};

}  // namespace rf
