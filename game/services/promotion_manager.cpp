/*
 * Downloads one picture, decodes it and answers where and whether its button shows. LoadImage
 * leaves a future in pending_, update polls it each frame, and take turns the answer into
 * texture_, which visible() tests. Call configure first, as it supplies the addresses and the
 * size.
 */
#include "game/services/promotion_manager.h"

#include <chrono>
#include <utility>

#include "engine/core/log.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/services/url_opener.h"

namespace rf {

void PromotionManager::configure(std::string clickUrl, std::string imageUrl, float side) {
  clickUrl_ = std::move(clickUrl);
  imageUrl_ = std::move(imageUrl);
  size_ = {side, side};
}

bool PromotionManager::LoadImage(double timeoutSeconds) {
  // The remote configuration lets https through only; plain http to the loopback serves tests.
  if (imageUrl_.empty() || !httpUrlAllowed(imageUrl_)) {
    log::info("promotion: no picture to load");
    return false;
  }
  // The old picture goes first, so the button stays hidden until the new one is decoded, and also
  // if the download fails.
  texture_.reset();
  pending_ = startHttpGet({imageUrl_, timeoutSeconds, kMaxImageBytes});
  return true;
}

void PromotionManager::update(float) {
  // The zero wait only polls, so the frame never blocks; valid() must come first because waiting
  // on an empty future is undefined.
  if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  take(pending_.get());
}

void PromotionManager::finishLoading() {
  if (pending_.valid()) take(pending_.get());
}

void PromotionManager::take(const HttpResponse& r) {
  if (!r.success()) {
    log::info("promotion: picture not loaded ({})", r.error.empty() ? "HTTP " + std::to_string(r.code) : r.error);
    return;
  }
  texture_ = decodeImage(r.body, kMaxImageSide);
  if (!texture_)
    log::error("promotion: the downloaded picture is not an image of at most {} pixels a side", kMaxImageSide);
}

bool PromotionManager::visible() const { return services_.promotionShown() && texture_.has_value(); }

ui::Rect PromotionManager::buttonRect(float w, float h) const {
  ui::Vec2 at;
  switch (position_) {
    case CrossPromotionPosition::TopLeft: at = {10, 10}; break;
    // Places are worked out from the full size, but the button is drawn at three quarters. With
    // side 200 and height 1080, y is 920 and the drawn height 150, so the button ends at 1070, 10
    // above the edge.
    case CrossPromotionPosition::BottomLeft: at = {10, h - size_.y + 40}; break;
    case CrossPromotionPosition::TopRight: at = {w - size_.x - 10, 10}; break;
    case CrossPromotionPosition::BottomRight: at = {w - size_.x - 10, h - size_.y - 10}; break;
  }
  return {at.x, at.y, size_.x * 0.75f, size_.y * 0.75f};
}

void PromotionManager::click() {
  // The tap is recorded even when there is no page to open.
  services_.LogEvent("click_cross_promotion");
  if (UrlOpener* opener = services_.urlOpener(); opener && !clickUrl_.empty())
    opener->open(clickUrl_);
  else
    log::info("promotion: nothing to open");
}

}  // namespace rf
