#pragma once
// Timed interstitials while the map editor is open. While counting, the seconds left
// ("Applovin_TimeRangeEditor") run down with scaled time and are written back every frame,
// so leaving the editor and coming back goes on where it stopped. When they run out the
// clock is reset to "TimeShowAdsSpamEditor"; if an interstitial may show then, the player is
// warned with a five-second countdown and the game freezes under a dimmer while the ad is
// up; otherwise counting starts over without a word.
//
// The editor counts while a map is being built; saving a map asks for a paced
// interstitial at once (CheckShowAds).

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace rf {

class Engine;
namespace ui {
class Label;
class Widget;
}  // namespace ui

class AdsControllerEditor : public Behaviour {
 public:
  /// The one in the current scene, if any.
  static AdsControllerEditor* instance(Engine& engine);

  void start() override;
  void update() override;

  bool countTime() const { return countTime_; }
  /// Counting on or off; an ad already announced still comes, and counting after it
  /// follows the latest call.
  void SetCountTime(bool on) { countTime_ = wanted_ = on; }
  void ContinueCountTime() { SetCountTime(true); }
  /// Stops counting and any countdown, puts the clock back to "TimeShowAdsSpamEditor" and
  /// hides the countdown, the dimmer and the waiting caption.
  void ResetCountTime();
  /// A paced interstitial now, with the game frozen until it closes.
  void CheckShowAds();
  Ref<ui::Label> labelCount, labelWaiting;
  Ref<ui::Widget> bg;

 private:
  Sequence countdown();
  /// Freezes the game and asks for the interstitial; `thenCount` resumes counting after.
  void showAd(bool thenCount);
  std::string text(const char* key) const;

  bool countTime_ = false;
  /// What the editor last asked for; the reset before an ad clears only countTime_.
  bool wanted_ = false;
  SequenceHandle countdown_;
};

/// The countdown caption, dimmer and waiting caption under `parent`, and the controller on
/// `holder`, wired to them.
AdsControllerEditor& installEditorAds(GameObject& holder, ui::Widget& parent);

}  // namespace rf
