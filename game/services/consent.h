#pragma once
// The privacy-consent flow, with a dialog of our own. Where consent is required (settings
// "consent": {"required": true}) and no answer is stored, the flow waits for the dialog's
// answer and stores it; the privacy options (the menu's privacy button, shown only where
// consent is required) ask again. A frame after the flow ends, however it ends (answered,
// known already, not required, or the consent check failed: {"fail": true}), `onFinished`
// runs once: ads and attribution start only then.

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "game/player/player_keys.h"

namespace rf {

class PlayerPersistentData;

namespace keys {
/// -1 not asked, 0 declined, 1 accepted.
inline constexpr IntKey ConsentAnswer{"ConsentAnswer", -1};
}  // namespace keys

class ConsentFlow : public System {
 public:
  /// `player` must outlive the flow; `settings` is the settings' "consent" member.
  ConsentFlow(PlayerPersistentData& player, const nlohmann::json& settings);

  /// Starts the flow (once).
  void CallGDPR();
  /// Consent is required for this player: the privacy button is shown.
  bool isHaveGDPR() const { return required_; }
  /// The flow has finished and `onFinished` has run.
  bool ShowGDPRPopupDone() const { return done_; }
  /// The dialog must be up, waiting for the player.
  bool waitingForAnswer() const { return asking_; }
  /// The dialog's answer: stored, and the flow (or the privacy options) ends.
  void answer(bool accepted);
  /// The privacy options: asks again; the stored answer changes only when answered.
  void showPrivacyOptions();
  /// The stored answer allows personalised ads and attribution.
  bool consentGiven() const;

  void update(float realDeltaSeconds) override;

  /// Runs once, a frame after the flow ended, with consentGiven().
  std::function<void(bool consentGiven)> onFinished;

 private:
  PlayerPersistentData& player_;
  bool required_ = false;
  bool fail_ = false;
  bool started_ = false, asking_ = false, finishing_ = false, done_ = false;
};

}  // namespace rf
