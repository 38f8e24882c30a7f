/*
 * Drives the profile panel, where avatars and frames are unlocked, previewed and saved, and cleans
 * typed display names. Each item copies its mission state and progress from the player record in
 * SetItem; claims and purchases write to that record, then UpdateItem reads everything back and
 * OnSelectButton redraws the selection. The chosen ids change as unlocked items are selected but
 * reach the record only through OnSaveButton. Items are built once, on the first Show that finds
 * its widgets, and their index in the list is also their id.
 */
#include "game/daily/profile.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/widgets.h"
#include "game/daily/daily_common.h"
#include "game/daily/daily_reward.h"
#include "game/ingame_ui/hud_style.h"
#include "game/player/player_persistent_data.h"
#include "game/player/player_keys.h"
#include "game/services/user_picture.h"

namespace rf {

namespace {

/// Length of the UTF-8 sequence starting with `lead`, 0 for a byte that cannot start one.
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and bytes above 0xF4 would lie past
  // U+10FFFF, so neither counts as a lead.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Continuation bytes have 10 as their top two bits, which is the range 0x80 to 0xBF.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Gives the text key of an avatar's mission. A type without one yields nullptr, which missionText
// shows as "Free".
const char* avatarKey(AvatarMissionType t) {
  switch (t) {
    case AvatarMissionType::Dismount: return "ZOR_Am_dismount";
    case AvatarMissionType::Play: return "ZOR_Am_play";
    case AvatarMissionType::UnlockHook: return "Zor_Am_unlockhookstick";
    case AvatarMissionType::CompleteAchievement: return "ZOR_Am_completeachievement";
    case AvatarMissionType::EarnCoinWithRageStick: return "ZOR_Am_earncoinwithragestick";
    case AvatarMissionType::UseSpearStickPow: return "ZOR_Am_usespearstickpow";
    case AvatarMissionType::Coin: return "ZOR_Am_coin";
    case AvatarMissionType::Watch: return "ZOR_Am_watch";
    case AvatarMissionType::ClaimWeekDeposit: return "ZOR_Am_claimweekdeposit";
    case AvatarMissionType::OwnedAllMap: return "ZOR_Am_ownallmap";
    case AvatarMissionType::DailyReward: return "ZOR_Am_dailylogin";
    default: return nullptr;
  }
}

const char* frameKey(AvatarFrameMissionType t) {
  switch (t) {
    case AvatarFrameMissionType::Dismount: return "ZOR_Afm_dismount";
    case AvatarFrameMissionType::OwnedMap: return "ZOR_Afm_ownedmap";
    case AvatarFrameMissionType::ReachScore: return "ZOR_Afm_reachscore";
    case AvatarFrameMissionType::OwnedCoin: return "ZOR_Afm_owncoin";
    case AvatarFrameMissionType::TopHighestScore: return "ZOR_Afm_topscorereward";
    case AvatarFrameMissionType::DailyReward: return "ZOR_Afm_dailylogin";
    default: return nullptr;
  }
}

}  // namespace

// Works in three passes: copy the well-formed, printable sequences, trim the spaces, then cut to
// length and trim the end once more. Input with nothing left gives an empty string.
std::string cleanDisplayName(std::string_view typed) {
  std::string kept;
  for (size_t i = 0; i < typed.size();) {
    const auto lead = static_cast<unsigned char>(typed[i]);
    size_t n = sequenceLength(lead);
    bool ok = n > 0 && i + n <= typed.size();
    // Stops at the first byte that is not a continuation. Only the lead is then skipped, so a
    // valid character right after a broken sequence is still kept.
    for (size_t k = 1; ok && k < n; ++k) ok = isContinuation(static_cast<unsigned char>(typed[i + k]));
    if (!ok) {
      ++i;  // a stray byte goes
      continue;
    }
    // C0 and C1 controls and DEL go; a tab or line break is no part of a name either.
    const bool control = (n == 1 && (lead < 0x20 || lead == 0x7F)) ||
                         (n == 2 && lead == 0xC2 && static_cast<unsigned char>(typed[i + 1]) < 0xA0);
    // The bytes C2 85 (U+0085) are dropped as a control, while C2 A0 and above stay.
    if (!control) kept.append(typed.substr(i, n));
    i += n;
  }
  const size_t first = kept.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
  // At most 20 characters, cut at a character's start.
  size_t chars = 0, at = 0;
  // kept holds only sequences accepted above, so sequenceLength is never 0 here and the loop
  // always advances. Twenty-five two-byte characters take 50 bytes and are cut at byte 40.
  while (at < kept.size() && chars < kMaxDisplayName) {
    at += sequenceLength(static_cast<unsigned char>(kept[at]));
    ++chars;
  }
  kept.resize(at);
  // The cut can expose a space at the end: 19 letters, a space and more letters become 20
  // characters ending in that space, and this leaves 19.
  const size_t last = kept.find_last_not_of(' ');
  kept.resize(last == std::string::npos ? 0 : last + 1);
  return kept;
}

std::string AvatarMissionController::avatarPicture(int id) { return "avatar" + std::to_string(id); }
std::string AvatarMissionController::framePicture(int id) { return id < 0 ? std::string() : "frame" + std::to_string(id); }

// --- one item -----------------------------------------------------------------------------------

UserInfoItem::UserInfoItem(Widgets widgets, PlayerPersistentData& player) : w_(std::move(widgets)), player_(player) {}

// Refreshes the item from the player record, so it has to run again after each change to that
// record. A running mission whose requirement is met is written back as reached, which is what
// enables "Collect"; taking it is left to OnClaimButton.
void UserInfoItem::SetItem(int id, UserInfo info, AvatarMissionType am, AvatarFrameMissionType afm, int req) {
  userInfoId = id;
  userInfo = info;
  amType = am;
  afmType = afm;
  require = req;
  if (info == UserInfo::Frame) {
    if (ui::Image* p = w_.picture.get()) p->sprite = AvatarMissionController::framePicture(id);
    type = player_.ZOR_GetAFMissionDone(afm, id);
    currentProgress = player_.ZOR_GetAFMissionProgressCount(afm, id);
    isUnlocked = type == kMissionTaken;
    if (!isUnlocked && type == kMissionRunning) {
      // For the top-score frames the progress is a place in the ranking, not a count, so it must
      // match exactly: place 1 does not meet a requirement of 2, whereas a count of 5 meets one of
      // 3.
      const bool met = afm == AvatarFrameMissionType::TopHighestScore ? currentProgress == req : currentProgress >= req;
      if (met && afm != AvatarFrameMissionType::None) {
        player_.ZOR_SetAFMissionDone(afm, kMissionReached, id);
        // The local copy follows the stored state, so the collect button is right without another
        // read.
        type = kMissionReached;
      }
    }
  } else {
    if (ui::Image* p = w_.picture.get()) p->sprite = AvatarMissionController::avatarPicture(id);
    type = player_.ZOR_GetAMissionDone(am, id);
    currentProgress = player_.ZOR_GetAMissionProgressCount(am, id);
    // Free avatars are unlocked whatever state is stored for them.
    isUnlocked = am == AvatarMissionType::Free || type == kMissionTaken;
    // Priced avatars are unlocked through OnBuyButton, and progress does not move the daily reward
    // ones here, so neither becomes reached by this test.
    if (!isUnlocked && type == kMissionRunning && am != AvatarMissionType::Coin &&
        am != AvatarMissionType::DailyReward && currentProgress >= req) {
      player_.ZOR_SetAMissionDone(am, kMissionReached, id);
      type = kMissionReached;
    }
  }
  if (ui::Image* lock = w_.lockOverlay.get()) lock->setVisible(!isUnlocked);
}

// --- the panel ----------------------------------------------------------------------------------

void UpdateUserInfo::awake() {
  player_ = PlayerPersistentData::instance(engine());
  if (!player_) log::error("profile: no player record; the panel does nothing");
  daily::show(widgets.panel, false);
  daily::show(widgets.alertPanel, false);
}

void UpdateUserInfo::build() {
  // Existing items are kept, because the click handlers and the current* pointers refer to them.
  // If a grid or the item builder is absent nothing is made, and the next Show tries again.
  if (!player_ || !avatars_.empty() || !widgets.makeItem) return;
  AvatarMissionController missions(dailyContent());
  ui::Widget* ag = widgets.avatarGrid.get();
  ui::Widget* fg = widgets.frameGrid.get();
  if (!ag || !fg) return;
  Ref<UpdateUserInfo> self(this);
  auto fill = [&](ui::Widget& grid, size_t count, bool frame, std::vector<std::unique_ptr<UserInfoItem>>& into) {
    for (int i = 0; i < static_cast<int>(count); ++i) {
      auto item = std::make_unique<UserInfoItem>(widgets.makeItem(grid, i, frame), *player_);
      UserInfoItem* raw = item.get();
      // raw stays valid while the panel lives: the vectors own the items through unique_ptr, so
      // growing a vector moves the pointers and not the items. The Ref guards against a click that
      // comes after the panel has gone.
      if (ui::Button* b = item->widgets().button.get()) b->onClick = [self, raw] {
        if (UpdateUserInfo* u = self.get()) u->OnSelectButton(*raw);
      };
      into.push_back(std::move(item));
    }
  };
  fill(*ag, missions.amList().size(), false, avatars_);
  fill(*fg, missions.afmList().size(), true, frames_);
  if (auto* g = dynamic_cast<ui::Grid*>(ag)) g->reposition();
  if (auto* g = dynamic_cast<ui::Grid*>(fg)) g->reposition();
}

UserInfoItem* UpdateUserInfo::avatarItem(int id) const {
  return id >= 0 && id < static_cast<int>(avatars_.size()) ? avatars_[id].get() : nullptr;
}
UserInfoItem* UpdateUserInfo::frameItem(int id) const {
  return id >= 0 && id < static_cast<int>(frames_.size()) ? frames_[id].get() : nullptr;
}

// The stored choice is read again each time, which drops any selection left unsaved. The items
// must exist and be up to date before OnSelectButton, since it relies on isUnlocked and the
// mission state.
void UpdateUserInfo::Show() {
  if (!player_) return;
  build();
  chosenAvatar = player_->AvatarId();
  chosenFrame = player_->AvatarFrameId();
  UpdateItem();
  UpdatePlayerName(player_->UserDisplayName());
  if (ui::Image* p = widgets.avatarPreview.get()) p->sprite = AvatarMissionController::avatarPicture(chosenAvatar);
  if (ui::Image* p = widgets.framePreview.get()) {
    p->sprite = AvatarMissionController::framePicture(chosenFrame);
    // A frame id of -1 means no frame, so the preview is hidden rather than drawn with an empty
    // sprite.
    p->setVisible(chosenFrame >= 0);
  }
  daily::show(widgets.panel, true);
  daily::show(widgets.menuPanel, false);
  OnAvatarButton();
  // Selecting the stored avatar also sets currentUserInfo, so the mission text and the collect
  // button start out describing it.
  if (UserInfoItem* a = avatarItem(chosenAvatar)) OnSelectButton(*a);
  if (ui::Image* p = widgets.servicePicture.get()) {
    const std::string picture = GameServicesInfo::showablePicture(engine());
    p->sprite = picture;
    p->setVisible(!picture.empty());
  }
}

void UpdateUserInfo::Hide() {
  daily::show(widgets.panel, false);
  daily::show(widgets.alertPanel, false);
  daily::show(widgets.menuPanel, true);
}

bool UpdateUserInfo::shown() const { return daily::shown(widgets.panel); }

// Items and mission lists are matched by index, so the lists must keep the size and order they had
// in build(). Each item gets a neutral value, None or Free, for the mission kind it does not use.
void UpdateUserInfo::UpdateItem() {
  AvatarMissionController missions(dailyContent());
  for (size_t i = 0; i < avatars_.size(); ++i)
    avatars_[i]->SetItem(static_cast<int>(i), UserInfoItem::UserInfo::Avatar, missions.amList()[i].amType,
                         AvatarFrameMissionType::None, missions.amList()[i].require);
  for (size_t i = 0; i < frames_.size(); ++i)
    frames_[i]->SetItem(static_cast<int>(i), UserInfoItem::UserInfo::Frame, AvatarMissionType::Free,
                        missions.afmList()[i].afmType, missions.afmList()[i].require);
  refreshCollectButton();
}

std::string UpdateUserInfo::missionText(const UserInfoItem& item) const {
  const bool frame = item.userInfo == UserInfoItem::UserInfo::Frame;
  const char* key = frame ? frameKey(item.afmType) : avatarKey(item.amType);
  if (!key) return "Free";
  const std::string pattern = daily::text(engine(), key);
  // Daily reward texts are shown as they are; the other patterns have the required number filled
  // in.
  const bool plain = frame ? item.afmType == AvatarFrameMissionType::DailyReward
                           : item.amType == AvatarMissionType::DailyReward;
  return plain ? pattern : daily::formatText(pattern, item.require);
}

// Any item can be previewed, but only an unlocked one becomes the choice. Looking at a locked
// avatar therefore leaves chosenAvatar, and what a save would store, unchanged.
void UpdateUserInfo::OnSelectButton(UserInfoItem& item) {
  currentUserInfo = &item;
  const bool frame = item.userInfo == UserInfoItem::UserInfo::Frame;
  if (frame) {
    currentFrame = &item;
    if (item.isUnlocked) chosenFrame = item.userInfoId;
    if (ui::Image* p = widgets.framePreview.get()) {
      p->sprite = AvatarMissionController::framePicture(item.userInfoId);
      p->setVisible(true);
    }
  } else {
    currentAvatar = &item;
    if (item.isUnlocked) chosenAvatar = item.userInfoId;
    if (ui::Image* p = widgets.avatarPreview.get()) p->sprite = AvatarMissionController::avatarPicture(item.userInfoId);
  }
  daily::setText(widgets.missionText, missionText(item));
  daily::show(widgets.coinIcon, !frame && item.amType == AvatarMissionType::Coin);
  const bool rank = frame && item.afmType == AvatarFrameMissionType::TopHighestScore;
  if (player_ && rank) {
    const auto processed = DailyProcessed::parse(player_->get(keys::ZOR_DailyProcessed));
    // order counts from 0, so a value of 2 shows as day 3. Without a readable record the line
    // shows day 1.
    const int day = processed ? processed->order : 0;
    daily::setText(widgets.rankLine, fmt::format("Today: {0}/{1}", day + 1, kLoginDays));
  }
  daily::show(widgets.rankLine, rank);
  refreshCollectButton();
}

// The button has four faces: collected, buy, ready to collect, and a disabled progress count such
// as "3/10". Ownership is tested first, so an avatar already bought does not offer "Buy" again.
void UpdateUserInfo::refreshCollectButton() {
  UserInfoItem* item = currentUserInfo;
  if (!item) {
    daily::setButton(widgets.collectButton, "Collected", daily::faceWaiting(), false);
    return;
  }
  const bool frame = item->userInfo == UserInfoItem::UserInfo::Frame;
  if (item->type == kMissionTaken || item->isUnlocked) {
    daily::setButton(widgets.collectButton, "Collected", daily::faceWaiting(), false);
  } else if (!frame && item->amType == AvatarMissionType::Coin) {
    daily::setButton(widgets.collectButton, "Buy", hud::kOrange, true);
  } else {
    const bool reached = item->type == kMissionReached;
    daily::setButton(widgets.collectButton,
                     reached ? std::string("Collect") : fmt::format("{0}/{1}", item->currentProgress, item->require),
                     reached ? daily::faceReady() : daily::faceWaiting(), reached);
  }
}

void UpdateUserInfo::OnClaimButton() {
  UserInfoItem* item = currentUserInfo;
  // An unlocked item has nothing to claim; this also covers free avatars, whatever their stored
  // state.
  if (!player_ || !item || item->isUnlocked) return;
  if (item->userInfo == UserInfoItem::UserInfo::Frame) {
    if (item->type != kMissionReached) return;
    player_->ZOR_SetAFMissionDone(item->afmType, kMissionTaken, item->userInfoId);
    log::info("profile: frame {} ({}) claimed", item->userInfoId, missionTypeName(item->afmType));
  } else if (item->amType == AvatarMissionType::Coin) {
    // A priced avatar is not bought here: the alert asks first and OnBuyButton does the purchase.
    ShowAlertPanel();
    return;
  } else {
    if (item->type != kMissionReached) return;
    player_->ZOR_SetAMissionDone(item->amType, kMissionTaken, item->userInfoId);
  }
  // UpdateItem has to come first: it turns the stored state into isUnlocked, and OnSelectButton
  // then makes the newly claimed item the choice.
  UpdateItem();
  OnSelectButton(*item);
}

void UpdateUserInfo::ShowAlertPanel() {
  UserInfoItem* item = currentUserInfo;
  if (!item) return;
  daily::setText(widgets.alertPrice, std::to_string(item->require));
  daily::show(widgets.alertPanel, true);
}

void UpdateUserInfo::HideAlertPanel() { daily::show(widgets.alertPanel, false); }

void UpdateUserInfo::OnBuyButton() {
  // The avatar bought is the one being looked at now, and only one not owned yet.
  UserInfoItem* item = currentUserInfo;
  if (!player_ || !item || item->userInfo != UserInfoItem::UserInfo::Avatar || item->amType != AvatarMissionType::Coin)
    return;
  // The record is asked rather than the item's copy, so an avatar already owned is not paid for
  // twice.
  if (player_->ZOR_GetAMissionDone(item->amType, item->userInfoId) == kMissionTaken) {
    HideAlertPanel();
    return;
  }
  const int id = item->userInfoId;
  const AvatarMissionType t = item->amType;
  // The unlock is handed to purchase together with the price. If it returns false, the alert stays
  // open and the selection is not refreshed.
  if (!player_->purchase(item->require, [this, t, id] { player_->ZOR_SetAMissionDone(t, kMissionTaken, id); }))
    return;
  UpdateItem();
  HideAlertPanel();
  OnSelectButton(*item);
}

void UpdateUserInfo::OnSaveButton() {
  if (!player_) return;
  player_->setAvatarId(chosenAvatar);
  player_->setAvatarFrameId(chosenFrame);
  // The listener is told after the record has been set, so it can read the new choice from either
  // place.
  if (onSaved) onSaved(chosenAvatar, chosenFrame);
  Hide();
}

// Switches only the visible grid and the tab colours; the selected item and the collect button
// stay as they were.
void UpdateUserInfo::OnAvatarButton() {
  daily::show(widgets.avatarPanel, true);
  daily::show(widgets.framePanel, false);
  if (ui::Button* b = widgets.avatarTab.get()) b->setColor(hud::kOrange);
  if (ui::Button* b = widgets.frameTab.get()) b->setColor(hud::kGrey);
}

void UpdateUserInfo::OnFrameButton() {
  daily::show(widgets.avatarPanel, false);
  daily::show(widgets.framePanel, true);
  if (ui::Button* b = widgets.avatarTab.get()) b->setColor(hud::kGrey);
  if (ui::Button* b = widgets.frameTab.get()) b->setColor(hud::kOrange);
}

void UpdateUserInfo::UpdatePlayerName(const std::string& name) { daily::setText(widgets.nameLabel, name); }

}  // namespace rf
