#pragma once
// The menu's title as a small skeleton: one bone per letter, posed by two clips. The
// entrance ("animation", played once) drops the letters in one after another and lands
// them with a bounce; the idle clip ("animation 1", looping) lets a slow wave run through
// them. ZOR_Logo chooses the clip; LogoAnimation advances the skeleton by a fixed step
// every frame, whatever the time scale, and poses the letters' widgets.
//
//   auto& skeleton = obj.addComponent<LogoAnimation>();
//   skeleton.letters = {...};               // one widget per letter, at its rest place
//   obj.addComponent<ZOR_Logo>().skeleton = &skeleton;

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/geometry.h"

namespace rf {

namespace ui {
class Widget;
}

/// One letter's pose relative to its rest place.
struct LetterPose {
  ui::Vec2 offset{0, 0};
  float rotation = 0;
  float scale = 1;
};

/// The two clips, as functions of clip time and letter index.
struct LogoSkeleton {
  static constexpr const char* kEntrance = "animation";
  static constexpr const char* kIdle = "animation 1";
  /// The entrance's length; the idle clip's period.
  static constexpr float kEntranceSeconds = 1.667f;
  static constexpr float kIdlePeriod = 2.4f;
  /// How high a letter starts, how long it falls, how far apart letters start.
  static constexpr float kDrop = 260;
  static constexpr float kFallSeconds = 0.6f;
  static constexpr float kStagger = 0.12f;

  /// An unknown clip name gives the rest pose.
  static LetterPose pose(const std::string& clip, float time, int letter, int letters);
};

class LogoAnimation : public Behaviour {
 public:
  /// The skeleton's step per frame, in seconds of clip time.
  static constexpr float kStep = 0.02f;

  std::vector<Ref<ui::Widget>> letters;

  void start() override;
  void update() override;

  /// Starts `clip` from its beginning.
  void play(const std::string& clip, bool loop);
  const std::string& clip() const { return clip_; }
  bool looping() const { return loop_; }
  float clipTime() const { return time_; }

 private:
  void apply();

  std::vector<ui::Vec2> rest_;
  std::string clip_;
  bool loop_ = false;
  float time_ = 0;
};

class GameObject;

class ZOR_Logo : public Behaviour {
 public:
  Ref<LogoAnimation> skeleton;

  void start() override { RunAnim(); }
  /// Stops a run under way; the entrance once, then after 1.667 s of game time the idle clip
  /// looping.
  void RunAnim();

 private:
  Sequence idleAfterEntrance();
};

/// The title's letters under a "logo" widget of `parent`, with both behaviours on `obj`.
ZOR_Logo& installMenuLogo(GameObject& obj, ui::Widget& parent);

}  // namespace rf
