/*
 * Runs the lucky wheel from the request for a spin to the payment of its prize. StartSpin draws
 * the prize first; wheelSequence then turns the physics body until that prize's marker is near the
 * pointer, and payPrize pays it. The spinning flag is held until the payment is done and blocks a
 * second spin and the closing of the panel. buildWheel has to come before a spin, since without
 * its body and markers StartSpinFor does nothing.
 */
#include "game/daily/lucky_spin.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/clock.h"
#include "engine/ui/button.h"
#include "engine/ui/tween.h"
#include "engine/ui/widgets.h"
#include "game/base/instantiate_object.h"
#include "game/daily/daily_common.h"
#include "game/gameplay/game_flow_data.h"
#include "game/ingame_ui/hud_style.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {

/// Where on the wheel prize i's segment is centred: degrees counter-clockwise from the top.
float segmentAngle(int i, int count) { return 360.0f * static_cast<float>(i) / static_cast<float>(count); }

// 0 degrees is the top and angles grow to the left: 90 degrees gives (-radius, 0).
Vec3 onCircle(float degreesFromTop, float radius) {
  const float r = degreesFromTop * kDeg2Rad;
  return {-std::sin(r) * radius, std::cos(r) * radius, 0};
}

struct ItemPrize {
  SHOP_TYPE type;
  const char* picture;
};

ItemPrize itemPrize(int amount) {
  switch (amount) {
    case kWheelDoll: return {SHOP_TYPE::DOLL, "doll"};
    case kWheelVehicle: return {SHOP_TYPE::VEHICLE, "vehicle"};
    case kWheelProp: return {SHOP_TYPE::PROP, "prop"};
    default: return {SHOP_TYPE::KIT, "kit"};
  }
}

constexpr int kEveryItemOwnedCoins = 5000;

}  // namespace

void LuckySpinAudio::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag() != kLuckySpinPointTag) return;
  ++passes;
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (player && player->Sound())
    if (AudioSource* s = gameObject().getComponent<AudioSource>()) s->playOneShot(clip);
}

// Call it once, as markers_ is only appended to and its index must stay the prize index. Pegs and
// markers are children of the wheel and turn with it; the pointer is an object of its own, so it
// stands still at the top while the pegs run through its trigger.
void LuckySpinUI::buildWheel(Scene& scene, Vec3 at) {
  const auto& prizes = dailyContent().prizes;
  const int n = static_cast<int>(prizes.size());
  GameObject& wheel = scene.createObject("LuckyWheel");
  wheel.transform().setPosition(at);
  auto& body = wheel.addComponent<RigidBody>();
  body.setUseGravity(false);
  body.setKinematic(true);
  wheel.addComponent<SphereCollider>().setRadius(0.5f);
  for (int i = 0; i < n; ++i) {
    // A peg between every two segments, and a marker in the middle of each.
    GameObject& peg = scene.createObject("LuckyWheelPeg" + std::to_string(i), &wheel.transform());
    peg.setTag(kLuckySpinPointTag);
    // Half a segment past the marker: with eight prizes a segment is 45 degrees, so peg 0 stands
    // at 22.5, between the markers at 0 and 45.
    peg.transform().setLocalPosition(onCircle(segmentAngle(i, n) + 180.0f / static_cast<float>(n), kPegRadius));
    peg.addComponent<SphereCollider>().setRadius(0.3f);
    GameObject& marker = scene.createObject("LuckyWheelPrize" + std::to_string(i), &wheel.transform());
    marker.transform().setLocalPosition(onCircle(segmentAngle(i, n), kMarkerRadius));
    markers_.emplace_back(&marker);
  }
  GameObject& pointer = scene.createObject("LuckyWheelPointer");
  pointer.transform().setPosition(at + Vec3{0, kPegRadius, 0});
  auto& volume = pointer.addComponent<BoxCollider>();
  // Wider than a step's travel at full speed, so no peg skips it.
  volume.setSize({2.4f, 1.4f, 1});
  volume.setIsTrigger(true);
  pointer.addComponent<AudioSource>();
  pointer.addComponent<LuckySpinAudio>();
  wheel_ = &wheel;
  pointer_ = &pointer;
}

RigidBody* LuckySpinUI::wheelBody() const {
  GameObject* w = wheel_.get();
  return w ? w->getComponent<RigidBody>() : nullptr;
}

LuckySpinAudio* LuckySpinUI::pointer() const {
  GameObject* p = pointer_.get();
  return p ? p->getComponent<LuckySpinAudio>() : nullptr;
}

Vec3 LuckySpinUI::centre() const {
  GameObject* w = wheel_.get();
  return w ? w->transform().position() : Vec3{};
}

// Measures clockwise from the pointer, which is also how far the wheel must still turn to bring
// the marker to the top: a marker at the far right gives 90, one at the far left 270. A missing
// marker gives 0 as well.
float LuckySpinUI::markerOffset(int prizeIndex) const {
  if (prizeIndex < 0 || prizeIndex >= static_cast<int>(markers_.size())) return 0;
  GameObject* m = markers_[prizeIndex].get();
  if (!m) return 0;
  const Vec3 v = m->transform().position() - centre();
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len <= 0) return 0;
  // The pointer looks straight up: (0, 1).
  float d = std::acos(std::clamp(v.y / len, -1.0f, 1.0f)) * kRad2Deg;
  if (v.x < 0) d = 360 - d;
  return d;
}

void LuckySpinUI::start() {
  daily::show(widgets.panel, false);
  daily::show(widgets.prizePanel, false);
  refreshFreeSpin();
}

void LuckySpinUI::update() {
  refreshFreeSpin();
  if (ui::Widget* w = widgets.wheel.get())
    if (RigidBody* body = wheelBody()) w->setRotation(body->rotation());
}

void LuckySpinUI::refreshFreeSpin() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (!player) return;
  const double now = Clock::of(engine()).runningSeconds();
  // Whole seconds rounded up: "Now" shows exactly when the 600 s have passed.
  const double left = std::clamp(rewardDuration - std::fabs(now - player->LastTimeFreeSpin()), 0.0, rewardDuration);
  // FreeSpinNow relies on this value. With 599.5 s passed, 0.5 s are left and it reads 1; the
  // button opens only at 0.
  timeLeft = static_cast<int>(std::ceil(left));
  if (timeLeft <= 0) {
    daily::setText(widgets.readyLabel, "Free Spin is READY!");
    daily::setText(widgets.timeLabel, "Now");
    daily::setButton(widgets.freeSpinButton, daily::text(engine(), "ZOR_freespin"), hud::kBlue, true);
    isCounting = false;
    // The stored flag makes the toast appear once for each free spin that becomes ready, though
    // this runs every frame; FreeSpinNow clears it.
    if (!player->ZOR_FreeSpin()) {
      player->setZOR_FreeSpin(true);
      if (notify) notify(1);
    }
  } else {
    daily::setText(widgets.readyLabel, daily::text(engine(), "ZOR_freespin"));
    daily::setText(widgets.timeLabel, daily::minutesSeconds(timeLeft));
    daily::setButton(widgets.freeSpinButton, daily::text(engine(), "ZOR_freespin"), hud::kGrey, false);
    isCounting = true;
  }
}

void LuckySpinUI::ShowPanel() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  const int spins = player ? player->Spin() : 0;
  daily::setText(widgets.spinsLeft, daily::formatText(daily::text(engine(), "ZOR_spinleft"), spins));
  daily::setCaption(widgets.spinButton, daily::text(engine(), "ZOR_spinbutton"));
  daily::setCaption(widgets.videoButton, daily::text(engine(), "ZOR_watchvideo"));
  for (const auto& l : widgets.lights) daily::show(l, false);
  daily::show(widgets.panel, true);
  daily::show(widgets.menuPanel, false);
  refreshFreeSpin();
}

void LuckySpinUI::HidePanel() {
  if (spinning) return;
  daily::show(widgets.panel, false);
  daily::show(widgets.prizePanel, false);
  daily::show(widgets.menuPanel, true);
}

void LuckySpinUI::SpinNormal() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  // The checks come before the spin is deducted, so a wheel already turning or not yet built costs
  // the player nothing.
  if (!player || spinning || player->Spin() <= 0 || !wheelBody()) return;
  player->setSpin(player->Spin() - 1);
  daily::setText(widgets.spinsLeft,
                 daily::formatText(daily::text(engine(), "ZOR_spinleft"), player->Spin()));
  StartSpin();
}

void LuckySpinUI::FreeSpinNow() {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (!player || spinning || timeLeft > 0 || !wheelBody()) return;
  // The new time must be stored before the flag is cleared and the countdown refreshed. With the
  // old time the refresh would find the spin ready, set the flag again and show the toast.
  player->setLastTimeFreeSpin(static_cast<float>(Clock::of(engine()).runningSeconds()));
  StartSpin();
  player->setZOR_FreeSpin(false);
  refreshFreeSpin();
}

void LuckySpinUI::WatchVideoFreeSpin() {
  if (spinning) return;
  daily::logEvent(engine(), "watch_video_spin");
  Ref<LuckySpinUI> self(this);
  daily::rewardedVideo(engine(), [self] {
    if (LuckySpinUI* ui = self.get()) ui->StartSpin();
  });
}

void LuckySpinUI::HidePanelPrize() { daily::show(widgets.prizePanel, false); }

void LuckySpinUI::StartSpin() {
  if (spinning) return;
  const auto& prizes = dailyContent().prizes;
  const int a = engine().random().range(0, dailyContent().maxSeed);
  StartSpinFor(prizeForDraw(prizes, a));
}

void LuckySpinUI::StartSpinFor(int p) {
  if (spinning || !wheelBody() || p < 0 || p >= static_cast<int>(markers_.size())) return;
  spinning = true;
  prize = p;
  paidCoins = 0;
  paidItem.clear();
  daily::show(widgets.prizePanel, false);
  startSequence(wheelSequence(p));
}

// Phase 0 turns at a constant 700 to 1000 degrees a second for six or seven turns, phase 1 slows
// down onto the marker, and phase 2 ends the loop at the next step.
Sequence LuckySpinUI::wheelSequence(int p) {
  Random& random = engine().random();
  spinSpeed = random.range(700.0f, 1000.0f);
  baseSpeed = spinSpeed;
  float remaining = 360.0f * (random.range(0, 2) == 0 ? 6.0f : 7.0f);
  float total = 1;
  phase = 0;
  for (const auto& l : widgets.lights) daily::show(l, false);
  for (;;) {
    co_await nextFixedStep();
    RigidBody* body = wheelBody();
    // A body lost in mid-spin also ends the loop here, and the prize is still paid below.
    if (phase > 1 || !spinning || !body) break;
    // A step stands for its real time: the menu's showcase may run the world faster.
    const float scale = std::max(engine().time().timeScale(), 1e-3f);
    // At time scale 2 physics steps come twice as often in real time, so each turns half as far.
    // The lower limit on the scale keeps the division away from zero.
    const float turn = spinSpeed * engine().time().fixedDeltaTime() / scale;
    body->setRotation(body->rotation() + turn);
    remaining -= turn;
    if (phase == 0) {
      if (remaining <= 0) {
        phase = 1;
        // The distance is measured from where the marker now stands, so the overshoot of phase 0
        // does not matter. Offsets under 180 get a full turn more, which leaves 180 to 540 degrees
        // to slow down in: 90 becomes 450.
        float d = markerOffset(p);
        if (d < 180) d += 360;
        // Shifts the stop by up to 5 degrees short of the marker or 4 beyond it, so half a segment
        // must be wider than that.
        d += static_cast<float>(random.rangeInclusive(-5, 4));
        remaining = d;
        total = d;
      }
    } else {
      // Speed falls in step with the distance left: from 900 over 360 degrees it is 450 with 180
      // to go. It would only creep towards zero, so the turn ends below 2 degrees a second, here
      // with 0.8 degrees to go.
      spinSpeed = remaining * baseSpeed / total;
      if (remaining <= 0 || spinSpeed < 2) phase = 2;
    }
  }
  payPrize(p);
  spinning = false;
}

// A positive amount is paid in coins, a negative one is a code for a kind of item. The item is
// drawn from those the player lacks; with none left, or no catalogue, 5000 coins are paid instead.
void LuckySpinUI::payPrize(int p) {
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  const auto& prizes = dailyContent().prizes;
  if (!player || p < 0 || p >= static_cast<int>(prizes.size())) return;
  for (size_t i = 0; i < widgets.lights.size(); ++i) daily::show(widgets.lights[i], static_cast<int>(i) == p);
  const int amount = prizes[p].amount;
  int coins = amount > 0 ? amount : 0;
  if (amount < 0) {
    const ItemPrize kind = itemPrize(amount);
    const GameFlowData* catalogue = GameFlowData::instance(engine());
    const auto* pool = catalogue ? catalogue->pool(kind.type) : nullptr;
    // Each id is listed once, so an item that is in the pool twice is no likelier to be drawn.
    std::vector<int> candidates;
    if (pool)
      for (const auto& ref : *pool)
        if (const InstantiateObject* item = ref.get();
            item && item->id >= 0 && !player->hasShopItem(itemKey(kind.type, item->id), item->id) &&
            std::find(candidates.begin(), candidates.end(), item->id) == candidates.end())
          candidates.push_back(item->id);
    if (candidates.empty()) {
      coins = kEveryItemOwnedCoins;
    } else {
      const int id = candidates[engine().random().range(0, static_cast<int>(candidates.size()))];
      const InstantiateObject* item = GameFlowData::findItem(*pool, id);
      daily::setText(widgets.itemName, item ? item->itemName : std::string());
      if (ui::Image* pic = widgets.itemPicture.get()) pic->sprite = kind.picture + std::to_string(id);
      paidItem = itemKey(kind.type, id);
      player->unlockItem(paidItem);
    }
  }
  if (coins > 0) {
    daily::setText(widgets.coinText, "+" + std::to_string(coins));
    player->addCoin(coins);
    paidCoins = coins;
  }
  daily::show(widgets.coinGroup, coins > 0);
  daily::show(widgets.itemGroup, coins == 0);
  startSequence(duckMusic());
  if (ui::Widget* panel = widgets.prizePanel.get()) {
    panel->setVisible(true);
    for (const auto& t : panel->tweens()) t->restart();
  }
}

Sequence LuckySpinUI::duckMusic() {
  // The prize's sound over the menu music at half its volume.
  GameObject* menu = engine().scene().find("MenuUIController");
  AudioSource* music = menu ? menu->getComponent<AudioSource>() : nullptr;
  PlayerPersistentData* player = PlayerPersistentData::instance(engine());
  if (music) music->volume = 0.5f;
  if (player && player->Sound())
    if (AudioSource* s = gameObject().getComponent<AudioSource>()) s->playOneShot("coin");
  // The menu object is looked up again after the wait, since it may have been destroyed in those
  // 1.3 s and the earlier pointer would dangle.
  co_await waitSeconds(1.3);
  if (GameObject* m = engine().scene().find("MenuUIController"))
    if (AudioSource* a = m->getComponent<AudioSource>()) a->volume = 1;
}

}  // namespace rf
