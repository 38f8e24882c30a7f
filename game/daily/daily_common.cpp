/*
 * Gives the daily panels widget setters that tolerate a missing widget, access to the ad,
 * analytics and language services, and shared text formatting. The widget helpers resolve a weak
 * handle once and do nothing when it is empty, so panels can call them without checking first.
 * Services are looked up in the engine on each call, and a missing one gives false, an empty text
 * or no analytics line. A pattern fetched with text() can go through formatText() to have its
 * number filled in.
 */
#include "game/daily/daily_common.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/tarnel_bridge.h"
#include "engine/ui/button.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/game_flow_data.h"
#include "game/ingame_ui/hud_style.h"

namespace rf::daily {

// Sets only the widget's own flag; whether it can be seen also depends on its parents, which
// shown() takes into account.
void show(const Ref<ui::Widget>& w, bool on) {
  if (ui::Widget* p = w.get()) p->setVisible(on);
}

bool shown(const Ref<ui::Widget>& w) {
  ui::Widget* p = w.get();
  return p && p->visibleInHierarchy();
}

void setText(const Ref<ui::Label>& l, const std::string& text) {
  if (ui::Label* p = l.get()) p->setText(text);
}

void setCaption(const Ref<ui::Button>& b, const std::string& text) {
  if (ui::Button* p = b.get()) p->setText(text);
}

// Sets all three together, so a change of state cannot leave the old colour on a button that can
// no longer be pressed.
void setButton(const Ref<ui::Button>& b, const std::string& text, Color face, bool enabled) {
  ui::Button* p = b.get();
  if (!p) return;
  p->setText(text);
  p->setColor(face);
  p->setInteractable(enabled);
}

// Without an ad service onCompleted is dropped unrun and the answer is false, so callers must not
// count on the callback coming. The second callback is empty, so nothing is paid through it.
bool rewardedVideo(Engine& engine, std::function<void()> onCompleted) {
  AdMediationBridge* ads = engine.get<AdMediationBridge>();
  if (!ads) {
    log::info("daily: no ad service; the video reward is not offered");
    return false;
  }
  return ads->ShowRewarAdsIron(std::move(onCompleted), [] {});
}

void logEvent(Engine& engine, const std::string& name) {
  if (TarnelBridge* services = engine.get<TarnelBridge>()) services->LogEvent(name);
}

std::string text(Engine& engine, const std::string& key) {
  const GameFlowData* catalogue = GameFlowData::instance(engine);
  return catalogue ? catalogue->text(key) : std::string();
}

// "Spins: {0}" with 3 gives "Spins: 3". A pattern without a placeholder comes back unchanged, as
// fmt ignores surplus arguments; "{1}" asks for an argument that is not there, throws and is
// returned as it is.
std::string formatText(const std::string& pattern, int value) {
  try {
    // The pattern is only known at run time, so fmt::runtime skips the compile-time check and a
    // bad pattern surfaces as an exception.
    return fmt::format(fmt::runtime(pattern), value);
  } catch (const fmt::format_error&) {
    log::error("daily: the text \"{}\" is not a format; shown as it is", pattern);
    return pattern;
  }
}

// 125 gives 02:05. Two digits are a minimum, so 6000 seconds give 100:00.
std::string minutesSeconds(int seconds) {
  // Clamped before dividing, since the remainder of a negative number is negative in C++ and would
  // print a minus sign.
  if (seconds < 0) seconds = 0;
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

// Built on the first call; the same list is returned afterwards, so the reference stays valid.
const std::vector<std::string>& dailyTextKeys() {
  static const std::vector<std::string> keys = {"today",
                                                "day",
                                                "ZOR_spinleft",
                                                "ZOR_dailylogingetfreespin",
                                                "ZOR_prizetitle",
                                                "ZOR_freespin",
                                                "ZOR_spinbutton",
                                                "ZOR_watchvideo",
                                                "ZOR_Am_dismount",
                                                "ZOR_Am_play",
                                                "Zor_Am_unlockhookstick",
                                                "ZOR_Am_completeachievement",
                                                "ZOR_Am_earncoinwithragestick",
                                                "ZOR_Am_usespearstickpow",
                                                "ZOR_Am_coin",
                                                "ZOR_Am_watch",
                                                "ZOR_Am_claimweekdeposit",
                                                "ZOR_Am_ownallmap",
                                                "ZOR_Am_dailylogin",
                                                "ZOR_Afm_dismount",
                                                "ZOR_Afm_ownedmap",
                                                "ZOR_Afm_reachscore",
                                                "ZOR_Afm_owncoin",
                                                "ZOR_Afm_topscorereward",
                                                "ZOR_Afm_dailylogin",
                                                "ZOR_dailytitle",
                                                "ZOR_missionstitle",
                                                "ZOR_banktitle",
                                                "ZOR_wheeltitle",
                                                "ZOR_onlinebonustitle",
                                                "ZOR_ranktitle",
                                                "ZOR_nametitle",
                                                "ZOR_bankdaily",
                                                "ZOR_bankweekly",
                                                "ZOR_bankweektotal",
                                                "ZOR_deposit",
                                                "ZOR_take",
                                                "ZOR_avatars",
                                                "ZOR_frames",
                                                "ZOR_save",
                                                "ZOR_newmissions",
                                                "ZOR_buyavatar",
                                                "ZOR_rankempty",
                                                "ZOR_notify_spin_ready",
                                                "ZOR_notify_reward_ready"};
  return keys;
}

Color faceReady() { return hud::kGreen; }
Color faceWaiting() { return hud::kGrey; }

}  // namespace rf::daily
