/*
 * Drives one engine's frame loop and tears its parts down in dependency order. Each frame turns
 * real time into scaled time, spends it in fixed physics steps, then runs systems, scene and
 * sequences before applying destroys. Thread-local records track which engine the thread works
 * for, and public entry points that run scene code set it through a Scope.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"

namespace rf {

namespace {
/// The engines made on this thread and still alive, oldest first.
thread_local std::vector<Engine*> tLive;
/// The engine this thread works for; see Engine::current().
thread_local Engine* tCurrent = nullptr;
}  // namespace

Engine* Engine::current() { return tCurrent; }

Engine::Scope::Scope(Engine& engine) : previous_(tCurrent) { tCurrent = &engine; }

Engine::Scope::~Scope() {
  // The engine current before may have gone meanwhile; the newest live one stands in.
  const bool alive = std::find(tLive.begin(), tLive.end(), previous_) != tLive.end();
  tCurrent = previous_ && !alive ? (tLive.empty() ? nullptr : tLive.back()) : previous_;
}

Engine::OnThread::OnThread(Engine* e) : engine(e) {
  tLive.push_back(e);
  tCurrent = e;
}

Engine::OnThread::~OnThread() {
  std::erase(tLive, engine);
  if (tCurrent == engine) tCurrent = tLive.empty() ? nullptr : tLive.back();
}

// Swaps in place to keep the frame order; emplace calls this before its slot lets go of the old
// system, so the list never holds a freed pointer.
void Engine::replaceSystem(System* old, System* replacement) {
  auto it = std::find(systems_.begin(), systems_.end(), old);
  if (it != systems_.end())
    *it = replacement;
  else
    systems_.push_back(replacement);
}

Engine::Engine(EngineConfig config)
    : onThread_(this),
      random_(config.seed),
      sequencer_(time_),
      components_(std::make_unique<ComponentRegistry>()),
      templates_(std::make_unique<TemplateLibrary>(*this)),
      scene_(std::make_unique<Scene>(*this, "main")) {
  time_.setFixedDeltaTime(config.fixedDeltaTime);
}

Engine::~Engine() {
  Scope scope(*this);
  // Scene objects unregister from systems (physics) while those still exist.
  for (auto* s : systems_) s->sceneUnloading(*scene_);
  scene_.reset();
  sequencer_.stopEverything();
  templates_.reset();
  // The list holds plain pointers into services_, so it is emptied before the services are
  // released.
  systems_.clear();
  services_.clear();
}

Scene& Engine::loadScene(std::string name) {
  Scope scope(*this);
  for (auto* s : systems_) s->sceneUnloading(*scene_);
  // The old scene is gone before the new one is built, so the two never coexist.
  scene_.reset();
  scene_ = std::make_unique<Scene>(*this, std::move(name));
  return *scene_;
}

void Engine::fixedStep() {
  time_.inFixedStep_ = true;
  time_.fixedTime_ += time_.fixedDeltaTime_;
  ++time_.fixedStepCount_;
  scene_->runStarts();
  scene_->fixedUpdate();
  for (auto* s : systems_) s->physicsStep(time_.fixedDeltaTime_);
  time_.inFixedStep_ = false;
  sequencer_.resumeFixedStep();
}

void Engine::frame(float realDeltaSeconds) {
  Scope scope(*this);
  if (realDeltaSeconds < 0) realDeltaSeconds = 0;
  ++time_.frameCount_;
  time_.unscaledDeltaTime_ = realDeltaSeconds;
  time_.realtime_ += realDeltaSeconds;
  // The cap applies before the scale, so a long stall cannot queue an unbounded number of physics
  // steps.
  float scaled = std::min(realDeltaSeconds, time_.maximumDeltaTime_) * time_.timeScale_;
  time_.deltaTime_ = scaled;
  time_.time_ += scaled;

  scene_->runStarts();
  if (time_.timeScale_ > 0) {
    time_.accumulator_ += scaled;
    // A hair of slack so frames of exactly one step never fall a rounding error short.
    const double slack = 1e-6 * time_.fixedDeltaTime_;
    // With a step of 1/60 s, 0.04 s accumulated runs two steps and carries about 0.0067 s into the
    // next frame.
    while (time_.accumulator_ + slack >= time_.fixedDeltaTime_) {
      time_.accumulator_ -= time_.fixedDeltaTime_;
      fixedStep();
    }
    // The slack can let the last step overdraw by a tiny amount; the debt is dropped.
    if (time_.accumulator_ < 0) time_.accumulator_ = 0;
  }
  for (auto* s : systems_) s->update(realDeltaSeconds);
  scene_->update();
  sequencer_.resumeFrame();
  scene_->lateUpdate();
  for (auto* s : systems_) s->draw();
  // Destroys wait until here, so objects destroyed during the frame outlast its updates and
  // drawing.
  scene_->flushDestroys();
}

void Engine::applicationPause(bool paused) {
  Scope scope(*this);
  scene_->applicationPause(paused);
  for (auto* s : systems_) s->applicationPause(paused);
}

}  // namespace rf
