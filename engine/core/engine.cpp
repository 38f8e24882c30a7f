#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"

namespace rf {

Engine::Engine(EngineConfig config)
    : random_(config.seed),
      sequencer_(time_),
      components_(std::make_unique<ComponentRegistry>()),
      templates_(std::make_unique<TemplateLibrary>(*this)),
      scene_(std::make_unique<Scene>(*this, "main")) {
  time_.setFixedDeltaTime(config.fixedDeltaTime);
}

Engine::~Engine() {
  // Scene objects unregister from systems (physics) while those still exist.
  for (auto* s : systems_) s->sceneUnloading(*scene_);
  scene_.reset();
  sequencer_.stopEverything();
  templates_.reset();
  systems_.clear();
  services_.clear();
}

Scene& Engine::loadScene(std::string name) {
  for (auto* s : systems_) s->sceneUnloading(*scene_);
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
  if (realDeltaSeconds < 0) realDeltaSeconds = 0;
  ++time_.frameCount_;
  time_.unscaledDeltaTime_ = realDeltaSeconds;
  time_.realtime_ += realDeltaSeconds;
  float scaled = std::min(realDeltaSeconds, time_.maximumDeltaTime_) * time_.timeScale_;
  time_.deltaTime_ = scaled;
  time_.time_ += scaled;

  scene_->runStarts();
  if (time_.timeScale_ > 0) {
    time_.accumulator_ += scaled;
    // A hair of slack so frames of exactly one step never fall a rounding error short.
    const double slack = 1e-6 * time_.fixedDeltaTime_;
    while (time_.accumulator_ + slack >= time_.fixedDeltaTime_) {
      time_.accumulator_ -= time_.fixedDeltaTime_;
      fixedStep();
    }
    if (time_.accumulator_ < 0) time_.accumulator_ = 0;
  }
  scene_->update();
  sequencer_.resumeFrame();
  scene_->lateUpdate();
  for (auto* s : systems_) s->draw();
  scene_->flushDestroys();
}

void Engine::applicationPause(bool paused) { scene_->applicationPause(paused); }

}  // namespace rf
