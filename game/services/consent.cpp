/*
 * Runs the consent check as a small state machine. CallGDPR() either starts asking or marks the
 * flow as finishing, answer() moves it from asking to finishing, and update() turns finishing into
 * done and makes the one callback.
 */
#include "game/services/consent.h"

#include "engine/core/log.h"
#include "game/player/player_persistent_data.h"

namespace rf {

ConsentFlow::ConsentFlow(PlayerPersistentData& player, const nlohmann::json& settings) : player_(player) {
  // A missing flag is quietly false; one of another type, such as the text "true", is logged and
  // also false.
  auto flag = [&](const char* name) {
    auto it = settings.find(name);
    if (it == settings.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    log::error("settings: consent.{} is not true or false; false used", name);
    return false;
  };
  if (settings.is_object()) {
    required_ = flag("required");
    fail_ = flag("fail");
  }
}

void ConsentFlow::CallGDPR() {
  if (started_) return;
  started_ = true;
  log::info("consent: {}", required_ ? "required" : "not required");
  if (fail_) {
    // The check failed: start-up goes on without an answer, as if none were required.
    log::error("consent: the consent check failed; continuing without an answer");
    finishing_ = true;
    return;
  }
  // Only a negative stored answer asks; a stored 0, declined, is kept as an answer.
  if (required_ && player_.get(keys::ConsentAnswer) < 0) {
    asking_ = true;
    log::info("consent: asking the player");
    return;
  }
  finishing_ = true;
}

void ConsentFlow::answer(bool accepted) {
  if (!asking_) return;
  asking_ = false;
  player_.set(keys::ConsentAnswer, accepted ? 1 : 0);
  log::info("consent: the player {}", accepted ? "accepted" : "declined");
  // After the flow is done, an answer from the privacy options is only stored, and `onFinished`
  // does not run again.
  if (!done_) finishing_ = true;
}

void ConsentFlow::showPrivacyOptions() {
  if (!required_) return;
  asking_ = true;
}

bool ConsentFlow::consentGiven() const { return !required_ || player_.get(keys::ConsentAnswer) == 1; }

void ConsentFlow::update(float) {
  if (!finishing_ || done_) return;
  // The flag was set last frame: the flow ends one frame after its last step.
  finishing_ = false;
  // Set before the callback, so code run by it already sees ShowGDPRPopupDone() true.
  done_ = true;
  log::info("consent: done");
  if (onFinished) onFinished(consentGiven());
}

}  // namespace rf
