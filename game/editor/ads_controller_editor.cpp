/*
 * A clock kept in the player data runs down while counting is on, and at zero it leads to a
 * spoken-out countdown and then an interstitial. The update resets the clock first and starts the
 * countdown sequence after, and the sequence ends by asking for the ad. Two flags carry the state:
 * one lets the clock run, the other remembers the caller's last wish, which is restored when the
 * ad closes. The time scale is 0 from the request until the close callback runs.
 */
#include "game/editor/ads_controller_editor.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/game_flow_data.h"
#include "game/ingame_ui/hud_style.h"
#include "game/player/player_keys.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

/// Seconds of warning before the ad, the last one shown as 0.
constexpr int kWarningSeconds = 4;
/// Pause after "0 seconds" before the ad.
constexpr double kLastBeat = 0.2;
/// The countdown caption and the dimmer stay above the editor's dialogs.
constexpr int kZOrder = 500;

void show(const Ref<ui::Widget>& w, bool on) {
  if (ui::Widget* p = w.get()) p->setVisible(on);
}

}  // namespace

AdsControllerEditor* AdsControllerEditor::instance(Engine& engine) {
  return engine.scene().findComponent<AdsControllerEditor>();
}

std::string AdsControllerEditor::text(const char* key) const {
  const GameFlowData* data = GameFlowData::instance(engine());
  return data ? data->text(key) : std::string();
}

// Each start refills the clock with the configured range.
void AdsControllerEditor::start() {
  if (PlayerPersistentData* player = PlayerPersistentData::instance(engine())) {
    const float range = player->get(keys::TimeShowAdsSpamEditor);
    player->set(keys::Applovin_TimeRangeEditor, range);
    log::info("editor ads: time range {}", range);
  }
}

void AdsControllerEditor::update() {
  if (!countTime_) return;
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (!player) return;
  const float left = player->get(keys::Applovin_TimeRangeEditor) - engine().time().deltaTime();
  player->set(keys::Applovin_TimeRangeEditor, left);
  if (left > 0) return;
  // The reset switches countTime_ off, so the clock stands still during the countdown and the ad.
  // It must come before startSequence, because it also stops whatever countdown_ holds.
  ResetCountTime();
  AdMediationBridge* ads = engine().get<AdMediationBridge>();
  if (ads && ads->isReadyInter())
    countdown_ = startSequence(countdown());
  else
    countTime_ = wanted_;
}

// wanted_ is left alone, so an ad that is up at this moment still resumes counting on closing if
// the last SetCountTime was true.
void AdsControllerEditor::ResetCountTime() {
  countTime_ = false;
  if (PlayerPersistentData* player = PlayerPersistentData::instance(engine()))
    player->set(keys::Applovin_TimeRangeEditor, player->get(keys::TimeShowAdsSpamEditor));
  show(bg, false);
  show(labelWaiting, false);
  show(labelCount, false);
  if (countdown_) stopSequence(countdown_);
}

Sequence AdsControllerEditor::countdown() {
  const std::string pattern = text("editor_ads_in"), lastSecond = text("editor_ads_in_one");
  // Shows 4, 3, 2 and 1 for a second each and 0 for 0.2, so 4.2 seconds in all.
  for (int s = kWarningSeconds; s >= 0; --s) {
    if (ui::Label* l = labelCount.get()) {
      std::string caption = s == 1 ? lastSecond : pattern;
      // A text without the placeholder is shown as it is.
      if (size_t at = caption.find("{0}"); at != std::string::npos) caption.replace(at, 3, std::to_string(s));
      l->setText(caption);
      l->setVisible(true);
    }
    co_await waitSeconds(s > 0 ? 1.0 : kLastBeat);
  }
  // Drops the handle before the ad, so a later ResetCountTime does not try to stop this finishing
  // sequence.
  countdown_ = {};
  show(labelCount, false);
  showAd(/*thenCount=*/true);
}

void AdsControllerEditor::showAd(bool thenCount) {
  Engine& e = engine();
  if (thenCount) {
    show(bg, true);
    show(labelWaiting, true);
  }
  e.time().setTimeScale(0);
  // The ad may outlive the scene: the time scale comes back whatever happens to this.
  Ref<AdsControllerEditor> self(this);
  auto closed = [&e, self, thenCount] {
    e.time().setTimeScale(1);
    AdsControllerEditor* c = self.get();
    if (!c || !thenCount) return;
    c->countTime_ = c->wanted_;
    show(c->bg, false);
    show(c->labelWaiting, false);
  };
  AdMediationBridge* ads = e.get<AdMediationBridge>();
  // No bridge or a refused ad counts as closed at once, which gives the time scale back.
  if (!ads || !ads->ShowInterAdsIron(closed)) closed();
}

void AdsControllerEditor::CheckShowAds() { showAd(/*thenCount=*/false); }

AdsControllerEditor& installEditorAds(GameObject& holder, ui::Widget& parent) {
  const GameFlowData* data = GameFlowData::instance(holder.engine());
  auto& ads = holder.addComponent<AdsControllerEditor>();

  ui::Panel& dim = hud::dimmer(parent, "editorAdsDimmer");
  dim.setZOrder(kZOrder);
  dim.setVisible(false);
  ads.bg = &dim;
  ui::Label& waiting = hud::label(dim, "editorAdsWaiting", data ? data->text("editor_ads_waiting") : std::string(), 40,
                                  hud::kWhite, true);
  waiting.place({0.5f, 0.5f}, {0, 0}, {640, 120});
  waiting.style.wrap = true;
  waiting.setVisible(false);
  ads.labelWaiting = &waiting;

  // The count hangs on `parent` and not on the dimmer, since it is shown while the dimmer is
  // hidden.
  ui::Label& count = hud::label(parent, "editorAdsCount", "", 40, hud::kWhite, true);
  count.place({0.5f, 0}, {0, 150}, {640, 70});
  count.setZOrder(kZOrder + 1);
  count.setVisible(false);
  ads.labelCount = &count;
  return ads;
}

}  // namespace rf
