/*
 * Runs a small retry loop around the provider's picture. GetGameServicesInfo turns the asking on
 * and tries at once, update counts real time down to the next try, and a successful attempt stores
 * the cropped copy and turns the asking off. showablePicture later registers that copy as a
 * sprite.
 */
#include "game/services/user_picture.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/runtime_images.h"

namespace rf {

void GameServicesInfo::GetGameServicesInfo() {
  asking_ = true;
  attempt();
}

void GameServicesInfo::update(float realDeltaSeconds) {
  if (!asking_) return;
  wait_ -= realDeltaSeconds;
  if (wait_ <= 0) attempt();
}

void GameServicesInfo::attempt() {
  ++attempts_;
  const std::string name = provider_.localUserName(), id = provider_.localUserId();
  UserPicture picture;
  // The byte count must be exactly width * height * 4, since the row copy below relies on it; 96 x
  // 96 needs 36864 bytes.
  if (!provider_.userPicture(picture) || picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) {
    // Said once: the asking goes on twice a second.
    if (attempts_ == 1) log::info("Avatar Not Found, {}, {}", name, id);
    wait_ = kRetrySeconds;
    return;
  }
  log::info("Avatar Found, {}, {}", name, id);
  UserPicture kept;
  kept.width = std::min(kSide, picture.width);
  kept.height = std::min(kSide, picture.height);
  kept.rgba.resize(static_cast<size_t>(kept.width) * kept.height * 4);
  // Copied by rows because the strides differ: from a picture 128 wide, row 1 starts at byte 512
  // but lands at byte 384.
  for (int y = 0; y < kept.height; ++y)
    std::copy_n(&picture.rgba[static_cast<size_t>(y) * picture.width * 4], kept.width * 4,
                &kept.rgba[static_cast<size_t>(y) * kept.width * 4]);
  avatar_ = std::move(kept);
  asking_ = false;
}

std::string GameServicesInfo::showablePicture(Engine& engine) {
  const GameServicesInfo* info = engine.get<GameServicesInfo>();
  if (!info || !info->avatar_) return {};
  ui::RuntimeImages& images = ui::RuntimeImages::of(engine);
  if (images.find(kSpriteName)) return kSpriteName;  // kept once found: it never changes
  const UserPicture& p = *info->avatar_;
  return images.set(kSpriteName, p.width, p.height, p.rgba) ? kSpriteName : "";
}

}  // namespace rf
