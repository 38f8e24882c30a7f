#pragma once
// The coin counter: one for the whole run, on the interface's top layer, so every scene
// shows the same balance. It hears the player record's coin changes and bounces the
// label on each.

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace rf {

class Engine;
class PlayerPersistentData;
namespace ui {
class Label;
class Widget;
}  // namespace ui

class ShopCoinUI {
 public:
  /// Builds the counter's widgets under `layer` and shows the balance.
  ShopCoinUI(PlayerPersistentData& player, ui::Widget& layer);
  ~ShopCoinUI();
  ShopCoinUI(const ShopCoinUI&) = delete;
  ShopCoinUI& operator=(const ShopCoinUI&) = delete;

  /// The engine's counter, made under `layer` the first time; later calls answer the same one.
  static ShopCoinUI& create(Engine& engine, PlayerPersistentData& player, ui::Widget& layer);
  static ShopCoinUI* instance(Engine& engine);

  /// Writes the amount and restarts the label's bounce.
  void showCoin(int amount);
  bool CheckEnoughCoin(int price) const;
  void SetCoin(bool active);

  ui::Label* label() const;
  ui::Widget* widget() const;

 private:
  PlayerPersistentData& player_;
  Ref<ui::Widget> root_;
  Ref<ui::Label> label_;
  Subscription coinChange_;
};

/// Widget name of the counter (its label is kCoinLabel).
inline constexpr const char* kCoinCounter = "coinCounter";
inline constexpr const char* kCoinLabel = "coinLabel";

}  // namespace rf
