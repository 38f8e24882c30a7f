/*
 * Fills the trial panel with a random hero and, when the player takes the offer, spawns that hero
 * and uses up a try. ResetTryDoll runs at start and keeps the day's tries and the drawn id in
 * todayLeft and dollId. OnTryButton later branches on those kept values, so its path matches the
 * button variant on show. With tries left the hero spawns at once, otherwise it waits for the
 * video's callback. The lasting counter is in the player's record, while spawning and closing go
 * through GameplayHooks.
 */
#include "game/heroes/try_doll.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/renderers.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/tarnel_bridge.h"
#include "game/base/gameplay_hooks.h"
#include "game/base/hud_label.h"
#include "game/base/instantiate_object.h"
#include "game/player/player_keys.h"
#include "game/player/player_persistent_data.h"

namespace rf {

void TryDoll::describe(Fields<TryDoll>& f) {
  f("dollImage", &TryDoll::dollImage)("dollInfo", &TryDoll::dollInfo)("dollName", &TryDoll::dollName)(
      "freeTrial", &TryDoll::freeTrial)("watchFreeTrial", &TryDoll::watchFreeTrial);
}

std::string TryDoll::heroName(Engine& engine, int id) {
  if (!isHero(id)) return {};
  if (GameplayHooks* h = gameplayHooks(engine))
    if (InstantiateObject* item = h->findItem(SHOP_TYPE::DOLL, id); item && !item->itemName.empty())
      return item->itemName;
  // The isHero test above guards this line, which dereferences findHero's result unchecked.
  return std::string(findHero(id)->name);
}

std::string_view TryDoll::heroDescriptionKey(int id) {
  const HeroInfo* hero = findHero(id);
  return hero ? hero->descriptionKey : std::string_view();
}

void TryDoll::start() { ResetTryDoll(); }

void TryDoll::ResetTryDoll() {
  auto* record = PlayerPersistentData::instance();
  // Without a player record the key's default stands in for the stored count.
  todayLeft = record ? record->ZOR_TodayFreeTrial() : keys::ZOR_TodayFreeTrial.def;
  if (GameObject* o = freeTrial.get()) o->setActive(todayLeft > 0);
  if (GameObject* o = watchFreeTrial.get()) o->setActive(todayLeft <= 0);
  // Both ends can come up, and a reset may draw the same hero again.
  dollId = engine().random().rangeInclusive(kFirstHero, kLastHero);
  if (SpriteRenderer* s = dollImage.get()) s->sprite = "doll" + std::to_string(dollId);
  if (HudLabel* l = dollName.get()) l->text = heroName(engine(), dollId);
  if (HudLabel* l = dollInfo.get()) {
    GameplayHooks* h = gameplayHooks(engine());
    l->text = h ? h->text(heroDescriptionKey(dollId)) : std::string();
  }
  // Raised last, so listeners already find the new id, count and labels in place.
  OnChange();
}

void TryDoll::spawnHero(int id) {
  GameplayHooks* h = gameplayHooks(engine());
  if (!h || !h->hasController()) {
    log::error("TryDoll: no game controller to spawn hero {}", id);
    return;
  }
  h->spawnTrialDoll(id);
}

void TryDoll::hidePanel() {
  if (GameplayHooks* h = gameplayHooks(engine())) h->closeTryHeroPanel();
}

void TryDoll::useOneTry() {
  // Tries paid for by a video are not owed back: the day's counter stops at zero.
  if (auto* record = PlayerPersistentData::instance())
    record->setZOR_TodayFreeTrial(std::max(0, record->ZOR_TodayFreeTrial() - 1));
  if (GameplayHooks* h = gameplayHooks(engine())) h->tryHeroUsed();
}

void TryDoll::OnTryButton() {
  // Copied now, so the callback spawns the hero that was on offer at the press even if a reset
  // redraws dollId during the video.
  const int id = dollId;
  if (todayLeft <= 0) {
    if (auto* services = engine().get<TarnelBridge>()) services->LogEvent("watch_free_trial_hero");
    AdMediationBridge* ads = engine().get<AdMediationBridge>();
    // The callback may run after the panel is gone, so it goes through a Ref and checks it first.
    Ref<TryDoll> self(this);
    bool shown = ads && ads->ShowRewarAdsIron(
                            [self, id] {
                              if (TryDoll* t = self.get()) {
                                t->spawnHero(id);
                                t->hidePanel();
                              }
                            },
                            [] {});
    if (!shown) log::info("TryDoll: no rewarded video to show; hero {} not spawned", id);
  } else {
    spawnHero(id);
    hidePanel();
  }
  useOneTry();
}

void TryDoll::OnCloseButton() { hidePanel(); }

}  // namespace rf
