#include "game/services/user_picture.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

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
  for (int y = 0; y < kept.height; ++y)
    std::copy_n(&picture.rgba[static_cast<size_t>(y) * picture.width * 4], kept.width * 4,
                &kept.rgba[static_cast<size_t>(y) * kept.width * 4]);
  avatar_ = std::move(kept);
  asking_ = false;
}

}  // namespace rf
