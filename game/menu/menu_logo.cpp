/*
 * Poses the title's letters from a clip name, a clip time and a letter index. LogoSkeleton
 * computes a pose without keeping state, LogoAnimation holds the clip and its time and adds each
 * pose to the letter's rest place, and ZOR_Logo switches from the entrance to the idle clip. Rest
 * places are read once in start, so the letters must be laid out before then.
 */
#include "game/menu/menu_logo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/widget.h"
#include "engine/ui/widgets.h"
#include "game/ingame_ui/hud_style.h"

namespace rf {

namespace {


/// 0 to 1 with an overshoot past 1 before it settles.
float outBack(float t) {
  // Gives 0 at t = 0 and 1 at t = 1, with a peak of about 1.1 near t = 0.58.
  const float c = 1.7f, u = t - 1;
  return 1 + (c + 1) * u * u * u + c * u * u;
}

}  // namespace

LetterPose LogoSkeleton::pose(const std::string& clip, float time, int letter, int letters) {
  LetterPose p;
  if (clip == kEntrance) {
    // Clamped, so a letter waits at the top until its turn and stays down afterwards. The seventh
    // letter (index 6) starts at 0.72 s and lands at 1.32 s, inside the 1.667 s clip.
    const float t = std::clamp((time - letter * kStagger) / kFallSeconds, 0.0f, 1.0f);
    const float k = outBack(t);
    // At the peak of k, about 1.1, the letter is some 26 units below its rest place before it
    // comes back up.
    p.offset = {0, -kDrop * (1 - k)};
    p.scale = 0.4f + 0.6f * k;
    // A letter tips as it falls and straightens as it lands, alternately left and right.
    p.rotation = (letter % 2 ? 12.0f : -12.0f) * (1 - t);
  } else if (clip == kIdle) {
    // Each letter trails the one before by an equal share of the period, about 0.34 s with seven
    // letters. The max avoids dividing by zero.
    const float phase = 2 * kPi * (time / kIdlePeriod - static_cast<float>(letter) / std::max(1, letters));
    p.offset = {0, -10 * std::sin(phase)};
    p.rotation = 3 * std::cos(phase);
  }
  return p;
}

void LogoAnimation::start() {
  rest_.clear();
  // A missing letter still gets an entry, so that rest_ and letters share their indices.
  for (const auto& l : letters) rest_.push_back(l ? l->position() : ui::Vec2{0, 0});
  apply();
}

void LogoAnimation::update() {
  if (clip_.empty()) return;
  time_ += kStep;
  if (loop_)
    time_ = std::fmod(time_, LogoSkeleton::kIdlePeriod);
  else
    time_ = std::min(time_, LogoSkeleton::kEntranceSeconds);
  apply();
}

void LogoAnimation::play(const std::string& clip, bool loop) {
  clip_ = clip;
  loop_ = loop;
  time_ = 0;
  apply();
}

void LogoAnimation::apply() {
  const int n = static_cast<int>(letters.size());
  // Until start has filled rest_ this loop does nothing, so a play call before then only records
  // the clip.
  for (int i = 0; i < n && i < static_cast<int>(rest_.size()); ++i) {
    ui::Widget* w = letters[i].get();
    if (!w) continue;
    const LetterPose p = LogoSkeleton::pose(clip_, time_, i, n);
    w->setPosition({rest_[i].x + p.offset.x, rest_[i].y + p.offset.y});
    w->setRotation(p.rotation);
    w->setScale(p.scale);
  }
}

void ZOR_Logo::RunAnim() {
  stopAllSequences();
  if (LogoAnimation* s = skeleton.get()) s->play(LogoSkeleton::kEntrance, false);
  startSequence(idleAfterEntrance());
}

Sequence ZOR_Logo::idleAfterEntrance() {
  // This wait is in game time while the clip steps by frames, so the entrance may hold its last
  // pose until the wait ends.
  co_await waitSeconds(LogoSkeleton::kEntranceSeconds);
  if (LogoAnimation* s = skeleton.get()) s->play(LogoSkeleton::kIdle, true);
}

ZOR_Logo& installMenuLogo(GameObject& obj, ui::Widget& parent) {
  auto& logo = parent.add<ui::Widget>("logo");
  logo.place({0.5f, 0}, {0, 170}, {680, 160});
  logo.setRaycastTarget(false);
  auto& skeleton = obj.addComponent<LogoAnimation>();
  // Each letter's advance at the title's size, so the word keeps its natural spacing.
  struct Letter {
    const char* text;
    float width;
  };
  const Letter word[] = {{"R", 92}, {"A", 93}, {"G", 99}, {"F", 83}, {"A", 93}, {"L", 77}, {"L", 77}};
  float total = 0;
  for (const Letter& l : word) total += l.width;
  // The widths add up to 614, which leaves 33 units on either side of the 680 wide logo.
  float x = (680 - total) / 2;
  int i = 0;
  for (const Letter& l : word) {
    ui::Label& letter = hud::label(logo, "logoLetter" + std::to_string(i++), l.text, 120, hud::kOrange, true);
    letter.style.outlineWidth = 8;
    letter.style.shrinkToFit = false;
    letter.setAnchor({0, 0.5f});
    letter.setPivot({0.5f, 0.5f});
    // The box is wider than the advance to leave room for the outline; the centre pivot keeps the
    // spacing unaffected.
    letter.setSize({l.width + 24, 160});
    letter.setPosition({x + l.width / 2, 0});
    x += l.width;
    skeleton.letters.emplace_back(&letter);
  }
  auto& anim = obj.addComponent<ZOR_Logo>();
  anim.skeleton = &skeleton;
  return anim;
}

}  // namespace rf
