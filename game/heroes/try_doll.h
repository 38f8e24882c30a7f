#pragma once
// The try-a-hero panel: offers a random hero for one dismount, free a few times a day
// ("ZOR_TodayFreeTrial") and after a rewarded video once those are used up.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "game/base/game_types.h"

namespace rf {

class Engine;
class HudLabel;
class SpriteRenderer;

/// Name of the scene object that carries the trial; it is active while the panel is shown.
inline constexpr const char* kTryDollObject = "TryDollPanel";

class TryDoll : public Behaviour {
 public:
  static constexpr int kFirstHero = rf::kFirstHero;
  static constexpr int kLastHero = rf::kLastHero;

  static void describe(Fields<TryDoll>& f);

  void start() override;

  /// Reads the day's free tries, picks a hero and fills the panel.
  void ResetTryDoll();
  /// Spawns the hero (through a rewarded video when no free try is left) and uses a try.
  void OnTryButton();
  void OnCloseButton();

  /// The name shown for a hero: its doll template's itemName in the running game's
  /// catalogue, or the built-in name.
  static std::string heroName(Engine& engine, int dollId);
  /// The language key of a hero's description; empty for an id that is no hero.
  static std::string_view heroDescriptionKey(int dollId);

  // --- interface objects ---
  Ref<SpriteRenderer> dollImage;
  Ref<HudLabel> dollInfo, dollName;
  /// The free variant of the try button, and the one that asks for a video.
  Ref<GameObject> freeTrial, watchFreeTrial;

  // --- run-time state ---
  int todayLeft = 0;
  int dollId = kFirstHero;
  /// Raised by every ResetTryDoll: the hero or the day's tries changed.
  Event<> OnChange;

 private:
  void spawnHero(int id);
  void hidePanel();
  void useOneTry();
};

}  // namespace rf
