#include "game/gameplay/game_controller.h"

#include <cmath>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/services/ad_mediation_bridge.h"
#include "engine/services/tarnel_bridge.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/gameplay_scene.h"
#include "game/gameplay/ingame_camera.h"
#include "game/player/player_persistent_data.h"

namespace rf {

namespace {
GameController* gInstance = nullptr;

constexpr int kRateEvery = 5;
constexpr int kRateReward = 100000;
}  // namespace

GameMode GameData::gameMode = GameMode::NORMAL;

void HudLabel::describe(Fields<HudLabel>& f) { f("text", &HudLabel::text); }

GameController::GameController()
    : score([this] { return currentState; }, [this] { return ZOR_HulkPow; }),
      randomDirect{{-1, 1, 0}, {1, 1, 0}, {1, 3.73f, 0}, {-1, 3.73f, 0}, {0, 1, 0}} {}

GameController::~GameController() {
  if (gInstance == this) gInstance = nullptr;
}

GameController* GameController::instance() { return gInstance; }

void GameController::describe(Fields<GameController>& f) {
  f("propsButton", &GameController::propsButton)("useKitButton", &GameController::useKitButton)(
      "ejectButton", &GameController::ejectButton)("iCamera", &GameController::iCamera)(
      "gameParticles", &GameController::gameParticles)(
      "explodeAudio", &GameController::explodeAudio)("UIs", &GameController::UIs)(
      "coinBar", &GameController::coinBar)("minimap", &GameController::minimap)(
      "bgMiniMap", &GameController::bgMiniMap)("viewMapButton", &GameController::viewMapButton)(
      "gameActive", &GameController::gameActive)("gameActiveClip", &GameController::gameActiveClip)(
      "endGameAudio", &GameController::endGameAudio)("countDownAudio", &GameController::countDownAudio)(
      "countDownClip", &GameController::countDownClip)("infoPanel", &GameController::infoPanel)(
      "dollName", &GameController::dollName)("dollInfo", &GameController::dollInfo)(
      "tryDollButton", &GameController::tryDollButton)("tryDollPanel", &GameController::tryDollPanel)(
      "rateDialog", &GameController::rateDialog)("rateText", &GameController::rateText)(
      "lbCount", &GameController::lbCount)("labelAds", &GameController::labelAds)(
      "labelWait", &GameController::labelWait)("powButton", &GameController::powButton)(
      "newItemNotifyList", &GameController::newItemNotifyList)("panel_reset", &GameController::panel_reset)(
      "camFollow", &GameController::camFollow)("set", &GameController::set)(
      "particleSet", &GameController::particleSet)("screenAspect", &GameController::screenAspect);
}

// --- lifecycle ------------------------------------------------------------------------------

void GameController::awake() {
  if (gInstance && gInstance != this) {
    scene().destroy(gameObject());
    return;
  }
  gInstance = this;
}

void GameController::start() {
  if (gInstance != this) return;
  if (auto* services = engine().get<TarnelBridge>()) services->HidePromotion();
  spawnLevel();
  startNewGame();
  // The target frame rate (60) belongs to the window's loop; headless runs pick their own.
}

void GameController::onDestroy() {
  if (gInstance == this) gInstance = nullptr;
}

// --- state ----------------------------------------------------------------------------------

void GameController::setState(GAMESTATE s) {
  if (s == currentState) return;
  currentState = s;
  OnStateChange(s);
}

// --- helpers --------------------------------------------------------------------------------

void GameController::setShown(const Ref<GameObject>& obj, bool shown) {
  if (GameObject* o = obj.get()) o->setActive(shown);
}

PlayerPersistentData* GameController::record() const { return PlayerPersistentData::instance(); }

bool GameController::soundOn() const {
  PlayerPersistentData* r = record();
  return r && r->Sound();
}

bool GameController::editorMode() const { return GameData::gameMode == GameMode::EDITOR; }

void GameController::logEvent(const std::string& name) {
  if (auto* services = engine().get<TarnelBridge>()) services->LogEvent(name);
}

bool GameController::panelResetShown() const {
  GameObject* p = panel_reset.get();
  return p && p->activeSelf();
}

void GameController::showUIs(bool flag) {
  setShown(UIs, flag);
  setShown(coinBar, flag);
}

// --- end of a dismount ------------------------------------------------------------------------

void GameController::EnablePanelReset() {
  if (reset) return;
  reset = true;
  if (cou) stopSequence(cou);
  cou = startSequence(panelResetDelay());
}

Sequence GameController::panelResetDelay() {
  co_await waitSeconds(3);
  // The offer belongs to a running dismount: never over the results screen or a pause.
  if (currentState == GAMESTATE::SIMULATING) setShown(panel_reset, true);
}

void GameController::DisablePanelReset() {
  reset = false;
  if (cou) stopSequence(cou);
}

void GameController::SetDisablePanelReset() {
  isPressNoThansk = true;
  setShown(panel_reset, false);
}

void GameController::ForceLighting() {
  setShown(panel_reset, false);
  Ref<GameController> self(this);
  auto onCompleted = [self] {
    if (GameController* gc = self.get()) gc->lightning_ = gc->startSequence(gc->lightningSequence());
  };
  if (auto* ads = engine().get<AdMediationBridge>()) {
    ads->ShowRewarAdsIron(onCompleted, {});
  } else {
    log::info("lightning bonus: no advertising service, no video");
  }
  logEvent("Reward_Lighting_Bonus");
}

Sequence GameController::lightningSequence() {
  const int n = static_cast<int>(randomDirect.size());
  Vec3 d{};
  if (n > 0) {
    const Vec3 entry = randomDirect[static_cast<size_t>(engine().random().range(0, n))];
    const float len = std::sqrt(entry.x * entry.x + entry.y * entry.y + entry.z * entry.z);
    if (len >= 1e-5f) d = entry * (1.0f / len);
  }
  isPressReset = true;
  setShown(panel_reset, false);
  Vec3 p{};
  if (GameObject* f = camFollow.get()) p = Vec3{f->transform().position().x, f->transform().position().y, 0};
  co_await waitSeconds(0.5);
  if (GameObject* s = set.get()) {
    Vec3 at{};
    if (GameObject* f = camFollow.get()) at = Vec3{f->transform().position().x, f->transform().position().y + 12, 0};
    s->setActive(true);
    s->transform().setPosition(at);
  }
  if (ParticleSystem* ps = particleSet.get()) ps->play();
  co_await waitSeconds(0.2);
  setShown(set, false);
  strike();
  (void)p;
}

void GameController::strike() {}

void GameController::startCountEndGame() {
  if (counting) return;
  counting = true;
  if (HudLabel* l = lbCount.get()) l->gameObject().setActive(true);
  if (counter) stopSequence(counter);
  counter = startSequence(countdown());
}

Sequence GameController::countdown() {
  if (HudLabel* l = lbCount.get()) l->text.clear();
  co_await waitSeconds(1);
  for (const char* number : {"3", "2", "1"}) {
    if (soundOn())
      if (AudioSource* a = countDownAudio.get()) a->playOneShot(countDownClip);
    if (HudLabel* l = lbCount.get()) {
      l->text = number;
      l->restartTween();
    }
    co_await waitSeconds(1);
  }
  if (HudLabel* l = lbCount.get()) l->gameObject().setActive(false);
  if (soundOn())
    if (AudioSource* a = endGameAudio.get()) a->play();
  pendingEnd_ = EndReason::Countdown;
  endGame();
}

void GameController::stopCountEndgame() {
  counting = false;
  if (counter) stopSequence(counter);
  if (HudLabel* l = lbCount.get()) l->gameObject().setActive(false);
  setShown(panel_reset, false);
}

void GameController::endGame() {
  stopCountEndgame();
  // A pending offer must not surface over the results screen.
  if (cou) stopSequence(cou);
  ++endGameCount_;
  endTime_ = engine().time().time();
  endReason_ = pendingEnd_;
  pendingEnd_ = EndReason::None;
  if (endReason_ == EndReason::None)
    endReason_ = launchTime_ >= 0 && endTime_ - launchTime_ > 90 - 1e-3 ? EndReason::Cap : EndReason::Other;
  CheckShowRate();
  showUIs(true);
  setState(GAMESTATE::POSTGAME);
}

// --- rate prompt --------------------------------------------------------------------------------

void GameController::CheckShowRate() {
  PlayerPersistentData* r = record();
  if (!r) return;
  if (r->get(keys::RateTheGame) != 0) return;
  const int count = r->get(keys::PlayCountForRate) + 1;
  r->set(keys::PlayCountForRate, count);
  if (count < kRateEvery) return;
  if (HudLabel* t = rateText.get())
    t->text = r->get(keys::RateType) != 0 ? "Having fun?\nRate us for 100000 coins" : "Like our game? Please let us know";
  setShown(rateDialog, true);
  r->set(keys::PlayCountForRate, 0);
}

void GameController::RateNow() {
  if (PlayerPersistentData* r = record()) {
    r->set(keys::RateTheGame, 1);
    if (r->get(keys::RateType) == 1) {
      r->addCoin(kRateReward);
      if (auto* services = engine().get<TarnelBridge>()) services->RateGame();
    }
  }
  setShown(rateDialog, false);
}

void GameController::RateLater() { setShown(rateDialog, false); }

void GameController::NeverRate() {
  if (PlayerPersistentData* r = record()) r->set(keys::RateTheGame, 1);
  setShown(rateDialog, false);
}

// --- pause and leaving ---------------------------------------------------------------------------

void GameController::pauseGame() {
  prevPause = currentState;
  engine().time().setTimeScale(0);
  setState(GAMESTATE::PAUSE);
}

void GameController::resumeGame() {
  setState(prevPause);
  if (GameTimeManager* tm = GameTimeManager::instance()) {
    tm->normalTime();
  } else {
    engine().time().setTimeScale(1);
  }
}

void GameController::toLevels() {}
void GameController::endGameToLevels() {}
void GameController::toMenu() {}

void GameController::onKey(char key) {
  switch (key) {
    case 'S': case 's': showUIs(false); break;
    case 'D': case 'd': resetSimulate(); break;
    case 'E': case 'e': Eject(); break;
    case 'R': case 'r': UseKit(); break;
    case 'C': case 'c': repositionDecorations(); break;
    default: break;
  }
}

// --- not yet wired to the doll, level and catalogue ---------------------------------------------

void GameController::startNewGame() { setState(GAMESTATE::PREGAME_READY); }
void GameController::spawnLevel() {}
void GameController::createDoll(int, bool) {}
void GameController::createVehicle(int) {}
void GameController::createKit(int) {}
void GameController::placeProp(int, PropPlacer&) {}
void GameController::createGDLinks(Transform&) {}
void GameController::selectDolls() {}
void GameController::selectVehicles() {}
void GameController::selectKits() {}
void GameController::selectProps() {}
void GameController::readySimulate() {}
void GameController::ClearProps() {}
void GameController::nextPose() {}
void GameController::prevPose() {}
void GameController::SetDollInfo(int, const std::string&) {}
void GameController::OnViewMapButton() {}
void GameController::OnCloseDollInfoButton() { setShown(infoPanel, false); }
void GameController::OnTryDollButton() { setShown(tryDollPanel, true); }
void GameController::ShowFace(const std::string& texture, float) { capturedFace = texture; }
void GameController::startSimulate(float) {
  launchTime_ = engine().time().time();
  setState(GAMESTATE::SIMULATING);
}
void GameController::Eject() {}
void GameController::UseKit() {}
void GameController::ZOR_Pow() {}
void GameController::resetSimulate() {}
void GameController::ClickResetSimulate() { resetSimulate(); }
void GameController::repositionDecorations() {}
void GameController::placeDollAtSpawn(bool) {}
int GameController::dollId() const { return 0; }
GameObject* GameController::getTemplate(const std::vector<Ref<InstantiateObject>>&, int) { return nullptr; }

}  // namespace rf
