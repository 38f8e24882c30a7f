#pragma once
// The cross-promotion banner: a picture of another game, downloaded from the remote
// configuration's image address, drawn as a borderless button in one corner while the
// screen allows it; tapping it opens the promoted game's page. The download has a size cap
// and a timeout, runs off the frame loop, and the picture is decoded only when its declared
// size is small.

#include <future>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/http_get.h"
#include "engine/render/image_decode.h"
#include "engine/ui/geometry.h"

namespace rf {

class TarnelBridge;

/// The sprite the window makes of the downloaded picture.
inline constexpr const char* kPromotionSprite = "crossPromotion";

enum class CrossPromotionPosition { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3 };

class PromotionManager : public System {
 public:
  static constexpr size_t kMaxImageBytes = 2 * 1024 * 1024;
  static constexpr int kMaxImageSide = 1024;

  /// `services` must outlive the manager.
  explicit PromotionManager(TarnelBridge& services) : services_(services) {}

  /// Addresses from the remote configuration (https only; others were refused there).
  void configure(std::string clickUrl, std::string imageUrl, float side);
  /// Starts downloading the picture; answers whether a request went out.
  bool LoadImage(double timeoutSeconds = 5);
  void update(float realDeltaSeconds) override;
  /// Waits for the download (tests).
  void finishLoading();

  void setPosition(CrossPromotionPosition p) { position_ = p; }
  /// The button is drawn: the screens allow it and a picture is loaded.
  bool visible() const;
  /// The button's rectangle in screen pixels (origin top-left), `size` x 0.75 on each side.
  ui::Rect buttonRect(float screenW, float screenH) const;
  /// The button was tapped: opens the promoted page and records the event.
  void click();

  const std::optional<DecodedImage>& texture() const { return texture_; }

 private:
  void take(const HttpResponse& r);

  TarnelBridge& services_;
  std::string clickUrl_, imageUrl_;
  ui::Vec2 size_{0, 0};
  CrossPromotionPosition position_ = CrossPromotionPosition::BottomLeft;
  std::future<HttpResponse> pending_;
  std::optional<DecodedImage> texture_;
};

}  // namespace rf
