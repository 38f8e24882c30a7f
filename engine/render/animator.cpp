/*
 * Runs a clock over a list of named states: play picks a state and zeroes the clock, update
 * advances it by the scaled frame time, and normalizedTime divides it by the state's length. The
 * current state is kept by name and looked up again when needed, so a name no longer in the list
 * reads as progress 0.
 */
#include "engine/render/animator.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace rf {

void Animator::State::describe(Fields<State>& f) {
  f("name", &State::name)("length", &State::length)("loop", &State::loop);
}

void Animator::describe(Fields<Animator>& f) {
  f("states", &Animator::states)("defaultState", &Animator::defaultState)("speed", &Animator::speed);
}

void Animator::onEnable() {
  // Enabling again resumes the state already chosen instead of restarting the default.
  if (!defaultState.empty() && current_.empty()) play(defaultState);
}

void Animator::update() { stateTime_ += engine().time().deltaTime() * speed; }

const Animator::State* Animator::find(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::hasState(const std::string& name) const { return find(name) != nullptr; }

void Animator::play(const std::string& name) {
  if (!find(name)) {
    log::error("Animator on '{}': no state '{}'", gameObject().name(), name);
    return;
  }
  current_ = name;
  stateTime_ = 0;
}

float Animator::normalizedTime() const {
  const State* s = find(current_);
  if (!s) return 0;
  // A length of zero counts as finished and avoids the division.
  float t = s->length > 0 ? stateTime_ / s->length : 1;
  return s->loop ? t : std::min(t, 1.0f);
}

}  // namespace rf
