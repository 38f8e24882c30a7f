#pragma once
// The signed-in player's picture from the game services: asked for once the player has
// signed in, and asked again every half second until the service has one (a service may
// fetch it late); the first miss is logged. The top-left 96 x 96 of it is kept for the
// screens that show the player.
//
//   engine.emplace<GameServicesInfo>(provider).GetGameServicesInfo();

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/game_services.h"

namespace rf {

class GameServicesInfo : public System {
 public:
  static constexpr float kRetrySeconds = 0.5f;
  static constexpr int kSide = 96;

  /// `provider` must outlive this.
  explicit GameServicesInfo(GameServicesProvider& provider) : provider_(provider) {}

  /// Asks now, and again until a picture is found.
  void GetGameServicesInfo();
  void update(float realDeltaSeconds) override;

  /// The sprite name the kept picture is shown under.
  static constexpr const char* kSpriteName = "servicesUserPicture";

  /// The kept part of the picture, once found.
  const std::optional<UserPicture>& avatar() const { return avatar_; }
  /// Stores the kept picture among the engine's runtime images as kSpriteName and answers
  /// that name; "" while there is no picture.
  static std::string showablePicture(Engine& engine);
  int attempts() const { return attempts_; }

 private:
  void attempt();

  GameServicesProvider& provider_;
  std::optional<UserPicture> avatar_;
  bool asking_ = false;
  float wait_ = 0;
  int attempts_ = 0;
};

}  // namespace rf
