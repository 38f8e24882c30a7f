/*
 * Changes the clock's time scale and the physics step together, so slow motion keeps about the
 * same number of physics steps per frame. slowTime starts a sequence that lowers both, waits and
 * then goes through normalTime; cSlow is the handle of the one in progress.
 */
#include "game/gameplay/game_time_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/gameplay/game_controller.h"

namespace rf {

GameTimeManager* GameTimeManager::instance() { return Engine::currentInstance<GameTimeManager>(); }

GameTimeManager* GameTimeManager::instance(Engine& engine) { return engine.instances().get<GameTimeManager>(); }

void GameTimeManager::describe(Fields<GameTimeManager>& f) {
  f("globalTime", &GameTimeManager::globalTime)("slowAmount", &GameTimeManager::slowAmount)(
      "fixedDeltaTime", &GameTimeManager::fixedDeltaTime);
}

void GameTimeManager::awake() {
  if (!engine().instances().claim(*this)) scene().destroy(gameObject());
}

void GameTimeManager::start() { engine().time().setFixedDeltaTime(fixedDeltaTime); }

void GameTimeManager::onDestroy() { engine().instances().release(*this); }

// Without a controller this answers false, so the time still changes but no pitch is raised.
bool GameTimeManager::simulating() const {
  GameController* gc = GameController::instance(engine());
  return gc && gc->State() == GAMESTATE::SIMULATING;
}

void GameTimeManager::normalTime() {
  engine().time().setTimeScale(globalTime);
  engine().time().setFixedDeltaTime(fixedDeltaTime);
  if (simulating()) OnGameTimeChange(globalTime);
}

void GameTimeManager::slowTime(float time) {
  // The replaced sequence never restores time; the new one does.
  if (cSlow) stopSequence(cSlow);
  cSlow = startSequence(slowSequence(time));
}

void GameTimeManager::StopTime() { engine().time().setTimeScale(0); }

bool GameTimeManager::isSlowMotionRunning() const { return cSlow && engine().sequencer().running(cSlow); }

// With the default fields the scale becomes 0.5, the step 1/120 and the pitch 0.75. The wait
// counts scaled time, so slowTime(1) lasts about two real seconds.
Sequence GameTimeManager::slowSequence(float time) {
  engine().time().setTimeScale(globalTime * slowAmount);
  engine().time().setFixedDeltaTime(fixedDeltaTime * slowAmount);
  // Voices drop by less than the clock does, so the scream stays recognisable.
  if (simulating()) OnGameTimeChange(slowAmount * 1.5f);
  co_await waitSeconds(time);
  // Cleared before normalTime raises its event: a listener then sees slow motion as over, and a
  // slowTime it calls keeps its new handle.
  cSlow = {};
  normalTime();
}

}  // namespace rf
