/*
 * Runs a dismount from setup through launch and flight to its results, and back to setup on a
 * restart. start spawns the level and calls startNewGame, which builds doll, vehicle and kit in
 * that order, because the later ones place, pose or attach to the doll. startSimulate launches
 * them; dollAtRest and dollMoving then steer two timed sequences, the lightning offer and the
 * closing countdown, until endGame stores the counters. State, panels and offers change through
 * setters that raise events for the interface. Objects are held as Refs and looked up before use,
 * since a respawn destroys them.
 */
#include "game/gameplay/game_controller.h"

#include <cmath>
#include <optional>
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
#include "game/base/instantiate_object.h"
#include "game/doll/doll.h"
#include "game/doll/doll_kit.h"
#include "game/doll/ground_detector.h"
#include "game/editor_data/game_data_editor_mode.h"
#include "game/gameplay/camera_overview.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/game_particles_manager.h"
#include "game/gameplay/game_time_manager.h"
#include "game/gameplay/gameplay_scene.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/gameplay/random_hexagon.h"
#include "game/gameplay/template_map.h"
#include "game/player/player_persistent_data.h"
#include "game/vehicles/vehicle.h"

namespace rf {

namespace {

/// The rate dialog comes at the end of every this many dismounts.
constexpr int kRateEvery = 5;
/// Coins paid for rating the game (rate type 1).
constexpr int kRateReward = 100000;

/// Joints the vehicle lost in this dismount; 0 without one.
int64_t vehicleBreaks(InstantiateObject* v) {
  // The cast also gives null for a null pointer and for a rideable item that is not a Vehicle, so
  // both count as 0.
  auto* vehicle = dynamic_cast<Vehicle*>(v);
  return vehicle ? vehicle->totalBreaks : 0;
}

}  // namespace

// Created on first use and then kept by the engine, so what it holds is shared by everyone asking
// the same engine.
GameData& GameData::of(Engine& engine) {
  if (GameData* d = engine.get<GameData>()) return *d;
  return engine.emplace<GameData>();
}

// The score gets two callbacks instead of copies, so it sees the state and the rage flag as they
// are at the moment it asks. They capture this, which ties them to the controller's address.
GameController::GameController()
    : score([this] { return currentState; }, [this] { return ZOR_HulkPow; }),
      randomDirect{{-1, 1, 0}, {1, 1, 0}, {1, 3.73f, 0}, {-1, 3.73f, 0}, {0, 1, 0}} {}

GameController::~GameController() = default;

GameController* GameController::instance() { return Engine::currentInstance<GameController>(); }

GameController* GameController::instance(Engine& engine) { return engine.instances().get<GameController>(); }

void GameController::describe(Fields<GameController>& f) {
  f("iCamera", &GameController::iCamera)("gameParticles", &GameController::gameParticles)(
      "hexaLevel1", &GameController::hexaLevel1)("hexaLevel2", &GameController::hexaLevel2)(
      "hexaLevel3", &GameController::hexaLevel3)("explodeAudio", &GameController::explodeAudio)(
      "gameActive", &GameController::gameActive)("gameActiveClip", &GameController::gameActiveClip)(
      "endGameAudio", &GameController::endGameAudio)("countDownAudio", &GameController::countDownAudio)(
      "countDownClip", &GameController::countDownClip)("camFollow", &GameController::camFollow)(
      "set", &GameController::set)("particleSet", &GameController::particleSet)("screenAspect",
                                                                                &GameController::screenAspect);
}

// --- lifecycle ------------------------------------------------------------------------------

void GameController::awake() {
  gFData = GameFlowData::instance(engine());
  // A second controller loses the claim and removes its own object. start checks the instance
  // again, so that such a duplicate does not spawn another level and doll.
  if (!engine().instances().claim(*this)) scene().destroy(gameObject());
}

void GameController::start() {
  if (instance(engine()) != this) return;
  if (auto* services = engine().get<TarnelBridge>()) services->HidePromotion();
  spawnLevel();
  startNewGame();
  // The target frame rate (60) belongs to the window's loop; headless runs pick their own.
}

void GameController::onDestroy() { engine().instances().release(*this); }

// --- state ----------------------------------------------------------------------------------

void GameController::setState(GAMESTATE s) {
  if (s == currentState) return;
  // The new state is stored before the event, so listeners that read currentState already see it.
  // Setting the same state again raises nothing.
  currentState = s;
  OnStateChange(s);
}

// --- helpers --------------------------------------------------------------------------------

void GameController::setFlag(bool& flag, bool value, Event<>& changed) {
  if (flag == value) return;
  flag = value;
  changed();
}

void GameController::setCountdown(bool shown, int number) {
  // Callers that only show or hide pass countdownNumber_ back in, which keeps the last number and
  // avoids an event when nothing differs.
  if (shown == countdownShown_ && number == countdownNumber_) return;
  countdownShown_ = shown;
  countdownNumber_ = number;
  OnCountdownChange();
}

PlayerPersistentData* GameController::record() const { return PlayerPersistentData::instance(engine()); }

bool GameController::soundOn() const {
  PlayerPersistentData* r = record();
  return r && r->Sound();
}

bool GameController::editorMode() const { return GameData::of(engine()).gameMode == GameMode::EDITOR; }

void GameController::logEvent(const std::string& name) {
  if (auto* services = engine().get<TarnelBridge>()) services->LogEvent(name);
}

void GameController::showUIs(bool flag) {
  interfaceShown_ = flag;
  OnShowInterface(flag);
}

// --- end of a dismount ------------------------------------------------------------------------

void GameController::dollAtRest(bool partsStill) {
  // Before the lightning offer has been used or declined, rest only arms the offer and no
  // countdown starts. Once it is declined, the doll's rest is enough for the countdown. After a
  // strike the parts must be still as well, and a part that still moves stops a countdown already
  // running.
  if (!isPressReset && !isPressNoThansk)
    EnablePanelReset();
  else if (isPressNoThansk)
    startCountEndGame();
  else if (partsStill)
    startCountEndGame();
  else
    stopCountEndgame();
}

void GameController::dollMoving() {
  // Movement cancels both the waiting offer and the countdown; the next rest begins its three
  // seconds, or its count, from the start.
  DisablePanelReset();
  stopCountEndgame();
}

void GameController::EnablePanelReset() {
  // Repeated reports of rest must not restart the wait, or the offer would keep being pushed back.
  // DisablePanelReset clears the flag for the next rest.
  if (reset) return;
  reset = true;
  if (cou) stopSequence(cou);
  cou = startSequence(panelResetDelay());
}

Sequence GameController::panelResetDelay() {
  co_await waitSeconds(3);
  // The offer belongs to a running dismount: never over the results screen or a pause.
  if (currentState == GAMESTATE::SIMULATING) setLightningOffer(true);
}

void GameController::DisablePanelReset() {
  reset = false;
  if (cou) stopSequence(cou);
}

void GameController::SetDisablePanelReset() {
  // From now on dollAtRest takes the countdown branch; the flag holds until startNewGame clears
  // it.
  isPressNoThansk = true;
  setLightningOffer(false);
}

void GameController::ForceLighting() {
  setLightningOffer(false);
  // The video can outlast this controller, for example when the scene is left, so the callback
  // holds a Ref and does nothing once the controller is gone. The strike starts only from this
  // callback, so without an advertising service there is none.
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
    // The entries differ in length, and dividing by it leaves just a direction: {1, 3.73, 0} is
    // about 3.86 long and becomes roughly {0.26, 0.97, 0}, a steep push to the right. An entry of
    // almost no length leaves d at zero instead of dividing by it.
    const float len = std::sqrt(entry.x * entry.x + entry.y * entry.y + entry.z * entry.z);
    if (len >= 1e-5f) d = entry * (1.0f / len);
  }
  // Marks the offer as used, so the next rest leads to the countdown and not to another offer.
  isPressReset = true;
  setLightningOffer(false);
  Vec3 p{};
  // The point handed to the doll's force is taken before the half second wait, while the effect is
  // placed after it, 12 higher, from a fresh position. The two drift apart when the followed part
  // moves in between.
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
  if (GameObject* s = set.get()) s->setActive(false);
  // The doll is looked up again here, since it may have been replaced during the waits.
  if (Doll* doll = currentDoll.get()) doll->AddForceRandom(3, p, d);
}

void GameController::startCountEndGame() {
  // One countdown at a time: further reports of rest while it runs must not set it back to its
  // beginning.
  if (counting) return;
  counting = true;
  setCountdown(true, countdownNumber_);
  if (counter) stopSequence(counter);
  counter = startSequence(countdown());
}

Sequence GameController::countdown() {
  // One second showing 0, then 3, 2 and 1 for a second each, so the dismount ends four seconds
  // after the start unless stopCountEndgame cuts in.
  setCountdown(true, 0);
  co_await waitSeconds(1);
  for (int number : {3, 2, 1}) {
    if (soundOn())
      if (AudioSource* a = countDownAudio.get()) a->playOneShot(countDownClip);
    setCountdown(true, number);
    co_await waitSeconds(1);
  }
  setCountdown(false, countdownNumber_);
  if (soundOn())
    if (AudioSource* a = endGameAudio.get()) a->play();
  // The reason has to be set first, because endGame reads it. endGame also stops this very
  // sequence through stopCountEndgame, which is why it is the last step here.
  pendingEnd_ = EndReason::Countdown;
  endGame();
}

void GameController::stopCountEndgame() {
  // Clearing counting lets startCountEndGame begin again; the offer is withdrawn along with the
  // count.
  counting = false;
  if (counter) stopSequence(counter);
  setCountdown(false, countdownNumber_);
  setLightningOffer(false);
}

void GameController::endGame() {
  stopCountEndgame();
  // A pending offer must not surface over the results screen.
  if (cou) stopSequence(cou);
  ++endGameCount_;
  endTime_ = now();
  // The reason is taken and cleared at once, so a later end without a reason of its own cannot
  // inherit this one.
  endReason_ = pendingEnd_;
  pendingEnd_ = EndReason::None;
  Doll* doll = currentDoll.get();
  // An end that nobody gave a reason for is judged by its length: above the doll's limit it is
  // Cap, otherwise Other. The launch time stands in when the doll is gone or not simulated, and a
  // game never launched counts as 0 seconds.
  if (endReason_ == EndReason::None) {
    // Measured on the doll's own clock, the one its 90-second watch uses.
    const double since =
        doll && doll->simulated ? endTime_ - doll->startSimulateTime : (launchTime_ >= 0 ? endTime_ - launchTime_ : 0);
    endReason_ = since > Doll::kMaxSimulateSeconds ? EndReason::Cap : EndReason::Other;
  }
  PlayerPersistentData* r = record();
  // One dismount's counters are stored together: a crash leaves all of them or none.
  std::optional<PlayerPersistentData::Batch> counters;
  if (r) counters.emplace(*r);
  // Called after the batch is opened, so the prompt's play count is stored together with the
  // dismount's other counters.
  CheckShowRate();
  showUIs(true);

  const int flips = doll ? static_cast<int>(doll->TotalFlipCount) : 0;
  const int broken = doll ? static_cast<int>(doll->listBreakPart.size()) : 0;
  // The vehicle argument comes from lastVehicleID, which createVehicle sets to -1 when no vehicle
  // could be spawned. The prop and kit counts are 0 or 1, not totals.
  if (Level* level = currentLevel.get(); level && r) {
    level->specialUnlock.AddUnlock(*r, score.totalScore, lastVehicleID != -1, setPropCount, useKitCount, 0, flips);
  }

  // Listeners run here with the unlocks already added but the achievements and missions below not
  // yet counted.
  setState(GAMESTATE::POSTGAME);

  // Dismounts on custom maps do not feed the achievements; the mission counters further down
  // advance in both modes.
  if (!editorMode() && gFData) {
    gFData->UpdateAchievement(kAchieveCompleteDismount, 1);
    gFData->UpdateAchievement(kAchieveScorePoints, score.totalScore);
    gFData->UpdateAchievement(kAchieveBreakBones, broken);
    gFData->UpdateAchievement(kAchieveDismemberParts, doll ? static_cast<int64_t>(doll->listTearedPart.size()) : 0);
    gFData->UpdateAchievement(kAchieveAirSeconds, doll ? award::roundHalfEven(doll->TotalAirTime) : 0);
    gFData->UpdateAchievement(kAchieveFlips, flips);
    gFData->UpdateAchievement(kAchieveBreakVehicleParts, vehicleBreaks(currentVehicle.get()));
  }
  if (r) {
    r->ZOR_SetMissionProgressCount(DailyMissionType::DoFlip, flips);
    r->ZOR_SetMissionProgressCount(DailyMissionType::BreakBone, broken);
    for (int id : kAvatarsPlay) r->ZOR_SetAMissionProgressCount(AvatarMissionType::Play, 1, id);
  }
  if (counters && !counters->commit()) log::error("game controller: this dismount's counters could not be stored");
}

// --- rate prompt --------------------------------------------------------------------------------

void GameController::CheckShowRate() {
  PlayerPersistentData* r = record();
  if (!r) return;
  // RateNow and NeverRate both set this key, which ends the prompt for good. RateLater leaves it
  // alone, so the prompt returns after another full round.
  if (r->get(keys::RateTheGame) != 0) return;
  const int count = r->get(keys::PlayCountForRate) + 1;
  r->set(keys::PlayCountForRate, count);
  // A stored 4 becomes 5 and shows the prompt, after which the count is written back to 0; a
  // stored 2 becomes 3 and returns here.
  if (count < kRateEvery) return;
  ratePromptText_ =
      r->get(keys::RateType) != 0 ? "Having fun?\nRate us for 100000 coins" : "Like our game? Please let us know";
  ratePromptShown_ = true;
  OnPanelsChange();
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
  setPanel(ratePromptShown_, false);
}

void GameController::RateLater() { setPanel(ratePromptShown_, false); }

void GameController::NeverRate() {
  if (PlayerPersistentData* r = record()) r->set(keys::RateTheGame, 1);
  setPanel(ratePromptShown_, false);
}

// --- pause and leaving ---------------------------------------------------------------------------

void GameController::pauseGame() {
  // Must be read before setState replaces it, since resumeGame goes back to this state.
  prevPause = currentState;
  engine().time().setTimeScale(0);
  setState(GAMESTATE::PAUSE);
}

void GameController::resumeGame() {
  setState(prevPause);
  if (GameTimeManager* tm = GameTimeManager::instance(engine())) {
    // The time manager decides the normal speed when there is one; writing the scale directly is
    // the fallback.
    tm->normalTime();
  } else {
    engine().time().setTimeScale(1);
  }
}

void GameController::toLevels() { leave(true, true, true); }

void GameController::endGameToLevels() { leave(true, false, true); }

void GameController::toMenu() { leave(false, false, false); }

// The three exits differ only in these flags. While editing, toLevels returns to the open map and
// endGameToLevels to the editor without that mark, whereas toMenu goes to the main menu even then.
// Outside the editor every exit loads the menu, with or without the levels list.
void GameController::leave(bool levelsList, bool backToCurrentMap, bool editorWhenEditing) {
  // Comes before loading because a pause leaves the time scale at 0, which would otherwise carry
  // on into the next scene.
  if (GameTimeManager* tm = GameTimeManager::instance(engine())) tm->normalTime();
  if (gFData) gFData->loadLevelsList = levelsList;
  LoadUIAsync* loader = engine().get<LoadUIAsync>();
  if (!loader) {
    log::error("game controller: no scene loader; staying in the gameplay scene");
    return;
  }
  if (editorWhenEditing && editorMode()) {
    if (backToCurrentMap) {
      log::info("scene flow: returning to the map being edited");
      if (GameDataEditorMode* maps = GameDataEditorMode::instance(engine())) maps->isBackToLevelCurrent = true;
    }
    loader->LoadGameEditorMode();
  } else {
    loader->LoadMenu();
  }
}

void GameController::onKey(char key) {
  switch (key) {
    case 'S':
    // Hides the interface; no key brings it back, but startNewGame and endGame both show it again.
    case 's': showUIs(false); break;
    case 'D':
    case 'd': resetSimulate(); break;
    case 'E':
    case 'e': Eject(); break;
    case 'R':
    case 'r': UseKit(); break;
    case 'C':
    case 'c': repositionDecorations(); break;
    default: break;
  }
}

// --- setting up a dismount -------------------------------------------------------------------

double GameController::now() const {
  const Time& t = const_cast<GameController*>(this)->engine().time();
  // Inside a physics step the fixed clock is used, so a launch and an end noted there are measured
  // on the clock that drives the simulation.
  return t.inFixedStep() ? t.fixedTime() : t.time();
}

int GameController::dollId() const {
  // 0 is also a doll's id, so the result does not tell a missing doll from that one.
  Doll* d = currentDoll.get();
  return d ? d->id : 0;
}

InstantiateObject* GameController::getTemplate(const std::vector<Ref<InstantiateObject>>& pool, int id) {
  return GameFlowData::findItem(pool, id);
}

void GameController::spawnLevel() {
  // Emptied before the new level exports its placers, so the camera's list does not keep those of
  // the level before.
  if (IngameCamera* cam = iCamera.get()) cam->loadedPropPlacers.clear();
  if (editorMode()) {
    TemplateMap* builder = templateMap.get();
    GameObject* bare = builder ? builder->level.get() : nullptr;
    // The editor plays in the level object already in the scene and fills it from the saved map,
    // whereas the normal path below instantiates a fresh copy of the chosen template.
    currentLevel = bare ? bare->getComponent<Level>() : nullptr;
    if (!currentLevel) log::error("game controller: the custom map has no level object; the doll plays alone");
    const GameDataEditorMode* maps = GameDataEditorMode::instance(engine());
    if (builder) builder->LoadTemplateInMap(maps ? maps->id_level_current : 0);
    Level* level = currentLevel.get();
    // The placers are handed over after the map has been loaded into the level, so those it brings
    // can be included.
    if (IngameCamera* cam = iCamera.get(); cam && level) level->exportPropPlacers(*cam);
    setOffered(propsOffered_, level && level->hasPlacers());
    return;
  }
  Level* tpl = gFData ? gFData->levelTemplate.get() : nullptr;
  if (!tpl) {
    log::error("game controller: no level chosen for this dismount; no level spawned");
    currentLevel.reset();
    setOffered(propsOffered_, false);
    return;
  }
  GameObject& copy = scene().instantiate(tpl->gameObject(), Vec3{0, 0, 0}, 0);
  currentLevel = copy.getComponent<Level>();
  Level* level = currentLevel.get();
  if (IngameCamera* cam = iCamera.get(); cam && level) level->exportPropPlacers(*cam);
  setOffered(propsOffered_, level && level->hasPlacers());
}

void GameController::startNewGame() {
  // Both answers to the offer belong to the last dismount; left set, they would keep the offer
  // from appearing in this one.
  isPressReset = false;
  isPressNoThansk = false;
  if (CameraOverview* overview = cameraOverview.get()) overview->GetTargets(currentLevel.get());
  setOffered(viewMapOffered_, true);
  ZOR_HulkPow = false;
  if (GameTimeManager* tm = GameTimeManager::instance(engine())) tm->normalTime();
  if (GameParticlesManager* pm = gameParticles.get()) pm->ResetParticles();
  if (Level* level = currentLevel.get()) level->ResetLevel();

  PlayerPersistentData* r = record();
  const int doll = editorMode() ? GetDoll() : (r ? r->LastDoll() : 0);
  // The doll comes first: createVehicle moves and poses it, and createKit attaches to it. On a
  // restart createDoll may still see the old vehicle when placing the doll, which createVehicle
  // then corrects.
  createDoll(doll, false);
  createVehicle(r ? r->LastVehicle() : -1);
  createKit(r ? r->LastKit() : -1);
  if (!editorMode()) OnResetTryDoll();

  score.reset();
  repositionDecorations();
  showUIs(true);
  setState(GAMESTATE::PREGAME_READY);
  // Opens the once-per-game counting of props and kit use; placeProp and UseKit close it again at
  // the first one.
  allowSetUseKitCount = allowSetPropCount = true;
  useKitCount = setPropCount = 0;
  // The flight's buttons wait for the launch.
  setOffered(ejectOffered_, false);
  setOffered(useKitOffered_, false);
  if (!editorMode()) setOffered(tryHeroOffered_, true);
  SetNewItemNotify();
}

int GameController::GetDoll() {
  // Without a live header for the map the stick doll plays from the previous start point.
  const GameDataEditorMode* maps = GameDataEditorMode::instance(engine());
  if (!maps) return 0;
  std::optional<LevelEditor> header = maps->findHeader(maps->id_level_current, /*includeDeleted=*/false);
  if (!header) return 0;
  // Besides returning the doll's id, this updates the start point, so it has to run before
  // placeDollAtSpawn reads posDoll. startNewGame gets that order by asking for the id before
  // creating the doll.
  posDoll = header->posDoll;
  return static_cast<int>(header->doll);
}

void GameController::SetNewItemNotify() {
  PlayerPersistentData* r = record();
  if (!r) return;
  // The order doll, vehicle, kit, prop gives the badge indices 0 to 3 that the select functions
  // pass to hideBadge. Badges are only switched on here, so a false flag does not hide one.
  const bool flags[4] = {r->NewDollActive(), r->NewVehicleActive(), r->NewKitActive(), r->NewPropActive()};
  for (size_t i = 0; i < badges_.size(); ++i)
    if (flags[i]) setOffered(badges_[i], true);
}

void GameController::hideBadge(size_t index) {
  if (index < badges_.size()) setOffered(badges_[index], false);
}

void GameController::repositionDecorations() {
  for (const Ref<RandomHexagon>* h : {&hexaLevel1, &hexaLevel2, &hexaLevel3})
    if (RandomHexagon* group = h->get()) group->Reposition();
}

void GameController::placeDollAtSpawn(bool withVehicle) {
  Doll* doll = currentDoll.get();
  if (!doll) return;
  GameObject* pad = doll->pushStart.get();
  if (editorMode()) {
    doll->transform().setPosition(posDoll);
  } else if (Level* level = currentLevel.get()) {
    GameObject* spawn = withVehicle ? level->vehicleSpawn.get() : level->noVehicleSpawn.get();
    if (spawn) {
      doll->transform().setPosition(spawn->transform().position());
    } else {
      log::error("level {}: no {} spawn point; the doll stays where it is", level->levelID,
                 withVehicle ? "vehicle" : "no-vehicle");
    }
  }
  // The push start is active only when the doll starts without a vehicle.
  if (pad) pad->setActive(!withVehicle);
}

void GameController::createDoll(int id, bool tryDoll) {
  const auto* pool = gFData ? &gFData->dollPool : nullptr;
  InstantiateObject* tpl = pool ? getTemplate(*pool, id) : nullptr;
  if (!tpl && pool && !pool->empty() && (*pool)[0]) {
    // Ids come from the pool or from the record, which only stores pool ids; a record
    // from another build may still name a doll that is gone.
    log::error("game controller: doll {} is not in the doll pool; playing doll {} instead", id, (*pool)[0]->id);
    tpl = (*pool)[0].get();
  }
  if (!tpl) {
    log::error("game controller: the doll pool is empty; no doll spawned");
    return;
  }
  // From here on the id is that of the doll really played, so the record, the event and the
  // messages do not name the missing one.
  id = tpl->id;

  std::string prefix;
  // The pose and its prefix are carried over to the next doll and must be read before the old one
  // is destroyed.
  if (Doll* old = currentDoll.get()) {
    lastSelectedPose = old->currentPose;
    prefix = old->savedPrefix;
    scene().destroy(old->gameObject());
  }
  currentDoll.reset();

  GameObject& copy = scene().instantiate(tpl->gameObject(), Vec3{0, 0, 0}, 0);
  copy.setName("Doll");
  currentDoll = copy.getComponent<Doll>();
  Doll* doll = currentDoll.get();
  if (!doll) {
    log::error("game controller: doll template {} carries no Doll behaviour", id);
    scene().destroy(copy);
    return;
  }
  // Has to run on the new copy, so that the links join its own detectors and not those of the
  // template.
  createGDLinks(copy.transform());
  // The lightning strikes where the camera looks: at the part the camera follows.
  if (Transform* follow = doll->transformToFollow()) camFollow = &follow->gameObject();
  placeDollAtSpawn(static_cast<bool>(currentVehicle));
  doll->loadPose(prefix, lastSelectedPose);
  ShowFace(capturedFace, screenAspect);

  if (PlayerPersistentData* r = record()) {
    // A doll on trial becomes the remembered one only if the player owns it, so the next game does
    // not start with a borrowed doll. In the editor the map picks the doll, and the player's own
    // choice is left alone.
    if (tryDoll) {
      if (r->hasShopItem(itemKey(SHOP_TYPE::DOLL, id), id)) r->setLastDoll(id);
    } else if (!editorMode()) {
      r->setLastDoll(id);
    }
  }
  setOffered(powerOffered_, false);
  // The eject button goes once the doll lets go of its vehicle.
  dollLetGo_ = doll->OnLetGoOfVehicle.subscribe([this] { setOffered(ejectOffered_, false); });
  if (id != 0) logEvent("play_hero_" + std::to_string(id));
  OnLoadoutChange();
}

DollVehicle* GameController::vehicle() const { return dynamic_cast<DollVehicle*>(currentVehicle.get()); }

void GameController::createVehicle(int id) {
  if (InstantiateObject* old = currentVehicle.get()) {
    // A pose index counts within one vehicle's poses, so switching from one vehicle to another
    // starts at 0, while respawning the same one keeps it. lastVehicleID must still hold the old
    // id at this point.
    if (id != lastVehicleID) lastSelectedPose = 0;
    scene().destroy(old->gameObject());
  }
  currentVehicle.reset();

  InstantiateObject* tpl = nullptr;
  if (id >= 0) {
    tpl = gFData ? getTemplate(gFData->vehiclePool, id) : nullptr;
    if (!tpl) {
      log::error("game controller: vehicle {} is not in the vehicle pool; playing without a vehicle", id);
      id = -1;
    }
  }
  // Stored after the pool lookup, so a vehicle that was not found counts as none. Further down the
  // record gets the same -1, and the next game does not ask for it again.
  lastVehicleID = id;

  if (tpl) {
    GameObject& copy = scene().instantiate(tpl->gameObject(), Vec3{0, 0, 0}, 0);
    InstantiateObject* item = copy.getComponent<InstantiateObject>();
    if (!dynamic_cast<DollVehicle*>(item)) {
      log::error("game controller: vehicle template {} cannot be ridden; playing without a vehicle", id);
      scene().destroy(copy);
      lastVehicleID = id = -1;
    } else {
      createGDLinks(copy.transform());
      copy.setName("Vehicle");
      currentVehicle = item;
    }
  }

  InstantiateObject* spawned = currentVehicle.get();
  // The doll's spawn point and its push start depend on whether there is a vehicle, so it is
  // placed again after each change.
  placeDollAtSpawn(spawned != nullptr);
  if (spawned) {
    // On a custom map vehicle and doll share the map's start point. Elsewhere the level's vehicle
    // spawn is used, or the origin if it has none.
    Vec3 at = posDoll;
    if (!editorMode()) {
      Level* level = currentLevel.get();
      GameObject* spawn = level ? level->vehicleSpawn.get() : nullptr;
      at = spawn ? spawn->transform().position() : Vec3{0, 0, 0};
    }
    spawned->transform().setPosition(at);
  }
  DollVehicle* ride = vehicle();
  // Poses are loaded under the vehicle's prefix, with "NoVehicle" for a doll on foot, so this has
  // to follow the choice of vehicle.
  if (Doll* doll = currentDoll.get()) doll->loadPose(ride ? ride->prefix : std::string("NoVehicle"), lastSelectedPose);
  if (PlayerPersistentData* r = record()) r->setLastVehicle(id);
  OnLoadoutChange();
}

void GameController::createKit(int id) {
  if (InstantiateObject* old = currentKit.get()) scene().destroy(old->gameObject());
  currentKit.reset();
  if (id >= 0) {
    InstantiateObject* tpl = gFData ? getTemplate(gFData->kitPool, id) : nullptr;
    if (!tpl) {
      log::error("game controller: kit {} is not in the kit pool; playing without a kit", id);
      id = -1;
    } else {
      GameObject& copy = scene().instantiate(tpl->gameObject(), Vec3{0, 0, 0}, 0);
      currentKit = copy.getComponent<InstantiateObject>();
      auto* kit = dynamic_cast<DollKit*>(currentKit.get());
      // The kit needs a doll to attach to, which is why startNewGame creates it last.
      if (kit && currentDoll) kit->Attach(*currentDoll);
      if (!kit) log::error("game controller: kit template {} does not act as a kit", id);
    }
  }
  if (PlayerPersistentData* r = record()) r->setLastKit(id);
  OnLoadoutChange();
}

void GameController::placeProp(int id, PropPlacer& propPlacer) {
  InstantiateObject* copy = nullptr;
  if (InstantiateObject* tpl = gFData ? getTemplate(gFData->propPool, id) : nullptr) {
    GameObject& obj = scene().instantiate(tpl->gameObject(), Vec3{0, 0, 0}, 0);
    copy = obj.getComponent<InstantiateObject>();
  }
  // An unknown id or a template without the item component hands the placer null, and such a call
  // is not counted below.
  propPlacer.PlaceProp(copy);
  if (copy && allowSetPropCount) {
    allowSetPropCount = false;
    setPropCount = 1;
  }
}

void GameController::createGDLinks(Transform& t) {
  for (GroundDetector* child : t.gameObject().getComponentsInChildren<GroundDetector>(true)) {
    Transform* parent = child->transform().parent();
    if (!parent) continue;
    // Links run from a detector to those directly below it: in body, arm, hand the arm is added to
    // the body and the hand to the arm. A detector whose direct parent has none is left unlinked,
    // even if one sits higher up.
    if (GroundDetector* above = parent->gameObject().getComponent<GroundDetector>()) above->AddLink(*child);
  }
}

// --- choosing before the launch ---------------------------------------------------------------

void GameController::selectDolls() {
  OnOpenItemList(SHOP_TYPE::DOLL, nullptr);
  if (PlayerPersistentData* r = record(); r && r->NewDollActive()) {
    // The stored flag has to go along with the badge, or SetNewItemNotify would show the badge
    // again at the next game. The other select functions do the same with their own index.
    r->setNewDollActive(false);
    hideBadge(0);
  }
}

void GameController::selectVehicles() {
  OnOpenItemList(SHOP_TYPE::VEHICLE, nullptr);
  if (PlayerPersistentData* r = record(); r && r->NewVehicleActive()) {
    r->setNewVehicleActive(false);
    hideBadge(1);
  }
}

void GameController::selectKits() {
  OnOpenItemList(SHOP_TYPE::KIT, nullptr);
  if (PlayerPersistentData* r = record(); r && r->NewKitActive()) {
    r->setNewKitActive(false);
    hideBadge(2);
  }
}

void GameController::selectProps() {
  // readySimulate undoes these three steps: the camera's props view, the visible placers and the
  // state.
  if (IngameCamera* cam = iCamera.get()) cam->propsView = true;
  if (Level* level = currentLevel.get()) level->showPropPlacers();
  setState(GAMESTATE::PREGAME_PROPS);
  if (PlayerPersistentData* r = record(); r && r->NewPropActive()) {
    r->setNewPropActive(false);
    hideBadge(3);
  }
}

void GameController::readySimulate() {
  if (IngameCamera* cam = iCamera.get()) cam->propsView = false;
  if (Level* level = currentLevel.get()) level->hidePropPlacers();
  setState(GAMESTATE::PREGAME_READY);
}

void GameController::ClearProps() {
  if (Level* level = currentLevel.get()) level->clearProps();
}

void GameController::nextPose() {
  Doll* doll = currentDoll.get();
  if (!doll) return;
  if (editorMode()) {
    // In the editor the doll's id is read from the map's header rather than from the doll in play.
    doll->nextPoseEditor(GetDoll());
  } else {
    doll->nextPose();
  }
}

void GameController::prevPose() {
  if (Doll* doll = currentDoll.get()) doll->prevPose();
}

void GameController::SetDollInfo(int dollId, const std::string& name) {
  const HeroInfo* hero = findHero(dollId);
  dollInfoName_ = name;
  // The text stays empty for an id without hero data, but the name is shown all the same.
  dollInfoText_ = hero && gFData ? gFData->text(hero->descriptionKey) : std::string();
  OnPanelsChange();
}

void GameController::OnViewMapButton() {
  viewMap = !viewMap;
  OnPanelsChange();
  logEvent("view_mini_map");
}

void GameController::OnDollInfoButton() { setPanel(dollInfoShown_, true); }

void GameController::OnCloseDollInfoButton() { setPanel(dollInfoShown_, false); }

void GameController::OnTryDollButton() { setPanel(tryHeroPanelShown_, true); }

void GameController::closeTryHeroPanel() { setPanel(tryHeroPanelShown_, false); }

void GameController::tryHeroUsed() { setOffered(tryHeroOffered_, false); }

void GameController::ShowFace(const std::string& texture, float aspectRatio) {
  // Remembered even when there is no doll, because createDoll puts the same face on the next one.
  capturedFace = texture;
  if (Doll* doll = currentDoll.get()) doll->SetFace(texture, aspectRatio);
}

// --- the dismount -------------------------------------------------------------------------------

void GameController::startSimulate(float amount) {
  Doll* doll = currentDoll.get();
  if (!doll) {
    log::error("game controller: no doll to launch");
    return;
  }
  setOffered(viewMapOffered_, false);
  if (PlayerPersistentData* r = record()) {
    // The three launch counters belong to one event and are stored as one change. A failed commit
    // is logged and does not hold up the launch.
    PlayerPersistentData::Batch launch(*r);
    r->ZOR_SetMissionProgressCount(DailyMissionType::Dismount, 1);
    r->ZOR_SetAFMissionProgressCount(AvatarFrameMissionType::Dismount, 1, kFrameDismount);
    r->ZOR_SetAMissionProgressCount(AvatarMissionType::Dismount, 1, kAvatarDismount);
    if (!launch.commit()) log::error("game controller: the launch counters could not be stored");
  }
  DollVehicle* ride = vehicle();
  // Noted before the doll starts; endGame falls back on it when it has no simulated doll to ask.
  launchTime_ = now();
  endReason_ = EndReason::None;
  doll->StartSimulate(amount, ride);
  auto* kit = dynamic_cast<DollKit*>(currentKit.get());
  if (kit) kit->StartSimulate(*doll);
  setOffered(useKitOffered_, kit != nullptr);
  setOffered(ejectOffered_, ride != nullptr);
  // Announced once doll and kit are running, so listeners find the flight already under way.
  setState(GAMESTATE::SIMULATING);
  setOffered(tryHeroOffered_, false);
  const int id = doll->id;
  // This doll has its power on from the launch and therefore gets no button for it; kStickDoll
  // gets no button either. For the others the button stays until ZOR_Pow is used.
  ZOR_HulkPow = id == kRageStick;
  setOffered(powerOffered_, id != kStickDoll && id != kRageStick);
  if (auto* services = engine().get<TarnelBridge>(); services && !services->isShowAudioAd) services->ShowAudioAd();
}

void GameController::Eject() {
  if (Doll* doll = currentDoll.get()) doll->eject();
}

void GameController::UseKit() {
  if (PlayerPersistentData* r = record()) r->ZOR_SetMissionProgressCount(DailyMissionType::UseKit, 1);
  // Stays at 1 however often the kit is used, until startNewGame opens the count again.
  if (allowSetUseKitCount) {
    allowSetUseKitCount = false;
    useKitCount = 1;
  }
  auto* kit = dynamic_cast<DollKit*>(currentKit.get());
  // The button stays while useKit reports a value above 0; without a kit the result is 0 and the
  // button goes.
  const int left = kit ? kit->useKit() : 0;
  setOffered(useKitOffered_, left > 0);
}

void GameController::kitUsedUp() { setOffered(useKitOffered_, false); }

void GameController::ZOR_Pow() {
  if (panelResetShown()) return;
  Doll* doll = currentDoll.get();
  if (!doll) return;
  const int id = doll->id;
  // Only this doll's power counts toward the avatar mission; the power itself is passed on for any
  // id.
  if (id == kSpearStick)
    if (PlayerPersistentData* r = record())
      r->ZOR_SetAMissionProgressCount(AvatarMissionType::UseSpearStickPow, 1, kAvatarUseSpearStickPow);
  doll->ZOR_Pow(id);
  setOffered(powerOffered_, false);
}

// --- restart -------------------------------------------------------------------------------------

void GameController::resetSimulate() {
  // While the offer is up the player has to answer it first, so a restart by key or button is
  // ignored.
  if (panelResetShown()) return;
  SetDisablePanelReset();
  stopCountEndgame();
  // In the editor the level is part of the scene and is filled again by spawnLevel, so it must
  // survive. Elsewhere the copy goes before a new one is made, or two levels would stand in the
  // scene.
  if (!editorMode())
    if (Level* level = currentLevel.get()) scene().destroy(level->gameObject());
  // The level comes before the new game, which takes its spawn points and the overview's targets
  // from it.
  spawnLevel();
  startNewGame();
  // A wait begun in the last dismount could otherwise run out during the next one and show its
  // offer there.
  if (cou) stopSequence(cou);
  // The offer of the last dismount must not block the next one's.
  reset = false;
}

void GameController::ClickResetSimulate() {
  // Asks the connectivity check again without waiting; the banner follows its answer.
  if (auto* ads = engine().get<AdMediationBridge>()) ads->CheckBanner();
  resetSimulate();
}

}  // namespace rf
