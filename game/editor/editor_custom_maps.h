#pragma once
// The in-game side of custom maps: the map being played, its best score, read and raised
// in the map index, and its thumbnail on the results card. Registered into the in-game
// services at start-up.

#include <cstdint>
#include <optional>

#include "game/ingame_ui/ingame_services.h"

namespace rf {

class Engine;
class GameSetup;

class EditorCustomMaps : public CustomMaps {
 public:
  explicit EditorCustomMaps(Engine& engine) : engine_(engine) {}
  int currentMapId() const override;
  /// The first live header's best score.
  std::optional<int64_t> bestScore(int mapId) const override;
  /// The first header's best score, deleted or not.
  std::optional<int64_t> shownBestScore(int mapId) const override;
  /// Raises the first live header's best score; false without one or when not stored.
  bool writeBestScore(int mapId, int64_t score) override;
  /// The map's saved thumbnail, its example look, or a drawing of its objects.
  bool showThumbnail(int mapId, ui::Widget& frame) override;

 private:
  Engine& engine_;
};

/// The editor's part of start-up: the custom maps of the in-game services.
void registerEditor(GameSetup& setup);

}  // namespace rf
