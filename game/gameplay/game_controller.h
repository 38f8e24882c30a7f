#pragma once
// The gameplay scene's hub: spawns the level, the doll, its vehicle and kit, runs the
// game state machine and owns one dismount from the first pose to the results screen.
// It owns no interface: it answers what it offers and shows (buttons, offers, dialogs,
// the countdown) and raises an event when that changes; the HUD decides how it looks.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reference_layout.h"
#include "engine/core/sequence.h"
#include "game/base/game_types.h"
#include "game/base/hud_label.h"
#include "game/base/score.h"

namespace rf {

class AudioSource;
class CameraOverview;
class Doll;
class Engine;
class DollVehicle;
class GameFlowData;
class GameParticlesManager;
class IngameCamera;
class InstantiateObject;
class Level;
class TemplateMap;
class ParticleSystem;
class PlayerPersistentData;
class PropPlacer;
class RandomHexagon;
class Transform;

/// Which kind of dismount the gameplay scene plays; the menu and the editor set it. One
/// per engine, so each game in a process has its own.
struct GameData {
  GameMode gameMode = GameMode::NORMAL;

  /// The game data of `engine`, made on first use.
  static GameData& of(Engine& engine);
};

class GameController : public Behaviour {
 public:
  /// How the last dismount ended.
  enum class EndReason { None, Countdown, Cap, Other };

  GameController();
  ~GameController() override;

  static void describe(Fields<GameController>& f);

  /// The live controller of the current engine's gameplay scene, or nullptr.
  static GameController* instance();
  /// The live controller of `engine`'s gameplay scene, or nullptr.
  static GameController* instance(Engine& engine);

  // Lifecycle.
  void awake() override;
  void start() override;
  void onDestroy() override;

  // --- state ------------------------------------------------------------------------------

  GAMESTATE State() const { return currentState; }
  /// Every state assignment goes through here: an equal state changes nothing; otherwise
  /// the field is set and OnStateChange raised before the caller goes on.
  void setState(GAMESTATE s);

  // --- setting up a dismount -----------------------------------------------------------------

  void startNewGame();
  void spawnLevel();
  void createDoll(int id, bool tryDoll);
  /// An id < 0 means no vehicle.
  void createVehicle(int id);
  /// An id < 0 means no kit.
  void createKit(int id);
  /// An id that is not in the prop pool empties the slot.
  void placeProp(int id, PropPlacer& propPlacer);
  /// The first template of `pool` whose item id is `id`, or nullptr.
  static InstantiateObject* getTemplate(const std::vector<Ref<InstantiateObject>>& pool, int id);
  /// Links every ground detector under `t` to the detector of its parent object.
  void createGDLinks(Transform& t);

  // --- choosing before the launch ------------------------------------------------------------

  void selectDolls();
  void selectVehicles();
  void selectKits();
  void selectProps();
  void readySimulate();
  void ClearProps();
  void nextPose();
  void prevPose();
  void SetDollInfo(int dollId, const std::string& dollName);
  void OnViewMapButton();
  /// Opens the hero information panel with the text SetDollInfo gave.
  void OnDollInfoButton();
  void OnCloseDollInfoButton();
  void OnTryDollButton();
  /// Closes the hero trial panel (after a try or on its close button).
  void closeTryHeroPanel();
  /// A hero try was used up: the trial is no longer offered in this dismount.
  void tryHeroUsed();
  /// Stores the custom face image (by name; empty for none) and hands it to the doll.
  void ShowFace(const std::string& texture, float aspectRatio);

  // --- the dismount ----------------------------------------------------------------------------

  /// The launch; `amount` is the power bar's fill, 0 to 1.
  void startSimulate(float amount);
  void Eject();
  void UseKit();
  /// The kit went off by itself (a missile that blew up): nothing is left to use.
  void kitUsedUp();
  void ZOR_Pow();

  // End of a dismount; called by the doll's per-step watch.
  /// The doll has come to rest; `partsStill`: no part the lightning pushed still moves.
  /// Offers the lightning bonus once, or counts down to the end once it was answered.
  void dollAtRest(bool partsStill);
  /// The doll moves again: the pending offer and the countdown stop.
  void dollMoving();
  void EnablePanelReset();
  void DisablePanelReset();
  void startCountEndGame();
  void stopCountEndgame();
  void endGame();

  /// Takes the lightning bonus: asks for a rewarded video whose completion strikes.
  void ForceLighting();
  /// Declines the lightning bonus.
  void SetDisablePanelReset();

  // --- rate prompt -------------------------------------------------------------------------------

  void CheckShowRate();
  void RateNow();
  void RateLater();
  void NeverRate();

  // --- restart, pause, leaving -------------------------------------------------------------------

  void resetSimulate();
  void ClickResetSimulate();
  void pauseGame();
  void resumeGame();
  void toLevels();
  void endGameToLevels();
  void toMenu();

  /// The developer keys: S hides the interface, D restarts, E ejects, R uses the kit,
  /// C scatters the decorations again. The window calls this for every key press.
  void onKey(char key);
  void showUIs(bool flag);

  // --- read by tools and tests -----------------------------------------------------------------

  EndReason endReason() const { return endReason_; }
  /// Scaled game time of the last launch and of the last end (-1 before either).
  double launchTime() const { return launchTime_; }
  double endTime() const { return endTime_; }
  /// endGame calls since the controller started.
  int endGameCount() const { return endGameCount_; }
  bool panelResetShown() const { return lightningOffer_; }
  bool countdownRunning() const { return static_cast<bool>(counter); }

  // --- read by the interface ---------------------------------------------------------------------
  // What the controller offers and shows; each group raises its event when it changes.

  /// False while the developer key S hid the interface; every new dismount and every end
  /// shows it again (OnShowInterface).
  bool interfaceShown() const { return interfaceShown_; }
  /// The level copy has prop slots to fill.
  bool propsOffered() const { return propsOffered_; }
  /// Before the launch: the mini map may be opened.
  bool viewMapOffered() const { return viewMapOffered_; }
  /// Before the launch of a dismount in the normal mode: a hero may be tried.
  bool tryHeroOffered() const { return tryHeroOffered_; }
  /// Launched on a vehicle the doll still holds.
  bool ejectOffered() const { return ejectOffered_; }
  /// Launched with a kit that has uses left.
  bool useKitOffered() const { return useKitOffered_; }
  /// Launched as a hero whose power has not been used.
  bool powerOffered() const { return powerOffered_; }
  /// The new-item badge of a choose button: doll, vehicle, kit or prop (0 to 3).
  bool newItemBadge(size_t index) const { return index < badges_.size() && badges_[index]; }
  bool miniMapShown() const { return viewMap; }
  bool dollInfoShown() const { return dollInfoShown_; }
  const std::string& dollInfoName() const { return dollInfoName_; }
  const std::string& dollInfoText() const { return dollInfoText_; }
  bool tryHeroPanelShown() const { return tryHeroPanelShown_; }
  bool ratePromptShown() const { return ratePromptShown_; }
  const std::string& ratePromptText() const { return ratePromptText_; }
  bool countdownShown() const { return countdownShown_; }
  /// The number the countdown shows (3, 2, 1); 0 before its first.
  int countdownNumber() const { return countdownNumber_; }

  // --- data model ----------------------------------------------------------------------------------

  Ref<Doll> currentDoll;
  /// The spawned vehicle, or none; the doll rides it through its DollVehicle side.
  Ref<InstantiateObject> currentVehicle;
  Ref<Level> currentLevel;
  /// The spawned kit, or none; it acts through the DollKit side of its behaviour.
  Ref<InstantiateObject> currentKit;
  bool allowSetUseKitCount = true;
  bool allowSetPropCount = true;
  /// 0 or 1 per dismount: the kit was used.
  int useKitCount = 0;
  /// 0 or 1 per dismount: an owned item was picked from the in-game item list.
  int setPropCount = 0;
  GAMESTATE currentState = GAMESTATE::JUST_LOADED;
  Ref<IngameCamera> iCamera;
  /// Builder of custom maps (EDITOR mode only).
  Ref<TemplateMap> templateMap;
  /// The mini map's camera (set by the in-game interface); given the level's points at each start.
  Ref<CameraOverview> cameraOverview;
  Score score;
  /// Pose index carried from one spawned doll to the next.
  int lastSelectedPose = 0;
  /// Id of the current vehicle; -1 = none.
  int lastVehicleID = -1;
  Ref<GameParticlesManager> gameParticles;
  Ref<RandomHexagon> hexaLevel1, hexaLevel2, hexaLevel3;
  Ref<AudioSource> explodeAudio;
  GameFlowData* gFData = nullptr;
  /// The score doubling of hero 4 is active.
  bool ZOR_HulkPow = false;
  Ref<AudioSource> gameActive;
  std::string gameActiveClip;
  Ref<AudioSource> endGameAudio;
  Ref<AudioSource> countDownAudio;
  std::string countDownClip;
  bool counting = false;
  SequenceHandle counter;
  GAMESTATE prevPause = GAMESTATE::JUST_LOADED;
  Event<GAMESTATE> OnStateChange;
  /// Name of the custom face image handed to every spawned doll; empty for none.
  std::string capturedFace;
  bool viewMap = false;
  /// The point the camera follows; the lightning strikes there.
  Ref<GameObject> camFollow;
  Ref<GameObject> set;
  Ref<ParticleSystem> particleSet;
  /// The lightning offer is pending or shown.
  bool reset = false;
  /// The lightning bonus was taken in this dismount.
  bool isPressReset = false;
  /// The lightning bonus was declined in this dismount.
  bool isPressNoThansk = false;
  std::vector<Vec3> randomDirect;
  /// The running lightning-offer delay.
  SequenceHandle cou;
  /// Doll start of the custom map being played.
  Vec3 posDoll{0, 0, 0};
  /// Screen aspect handed with the face image (width / height).
  float screenAspect = kReferenceAspect;

  /// Raised by every NORMAL startNewGame: the hero trial panel picks its hero afresh.
  Event<> OnResetTryDoll;
  /// Raised when a choose button asks for the in-game item list (the list is the
  /// screen's); the slot is null except for props.
  Event<SHOP_TYPE, PropPlacer*> OnOpenItemList;
  /// The buttons on offer changed: props, mini map, hero trial, eject, use kit, hero
  /// power or a new-item badge.
  Event<> OnOffersChange;
  /// A panel came or went or its text changed: the lightning offer, the rate prompt, the
  /// hero information, the hero trial or the mini map.
  Event<> OnPanelsChange;
  /// Every showUIs, changed or not: the interface and its coin counter are shown again
  /// even where the results screen had hidden the counter.
  Event<bool> OnShowInterface;
  /// The doll, the vehicle or the kit of the dismount was replaced.
  Event<> OnLoadoutChange;
  /// The countdown was shown or hidden, or shows its next number.
  Event<> OnCountdownChange;

 private:
  Sequence panelResetDelay();
  Sequence lightningSequence();
  Sequence countdown();
  /// The doll of the custom map being played (EDITOR mode); fills posDoll.
  int GetDoll();
  void SetNewItemNotify();
  void hideBadge(size_t index);
  /// The scaled game time the doll measures by: the step's time inside a physics step.
  double now() const;
  void leave(bool levelsList, bool backToCurrentMap, bool editorWhenEditing);
  /// Sets one offered or shown flag; a change raises `changed`.
  void setFlag(bool& flag, bool value, Event<>& changed);
  void setOffered(bool& flag, bool value) { setFlag(flag, value, OnOffersChange); }
  void setPanel(bool& flag, bool value) { setFlag(flag, value, OnPanelsChange); }
  void setLightningOffer(bool shown) { setPanel(lightningOffer_, shown); }
  void setCountdown(bool shown, int number);
  PlayerPersistentData* record() const;
  bool soundOn() const;
  bool editorMode() const;
  int dollId() const;
  void logEvent(const std::string& name);
  void repositionDecorations();
  /// Puts the doll at the spawn point matching the vehicle choice and shows or hides
  /// its start pad.
  void placeDollAtSpawn(bool withVehicle);
  DollVehicle* vehicle() const;

  EndReason endReason_ = EndReason::None;
  EndReason pendingEnd_ = EndReason::None;
  double launchTime_ = -1;
  double endTime_ = -1;
  int endGameCount_ = 0;
  SequenceHandle lightning_;
  Subscription dollLetGo_;

  bool interfaceShown_ = true;
  bool propsOffered_ = false;
  bool viewMapOffered_ = true;
  bool tryHeroOffered_ = false;
  bool ejectOffered_ = false;
  bool useKitOffered_ = false;
  bool powerOffered_ = false;
  std::array<bool, 4> badges_{};
  bool lightningOffer_ = false;
  bool dollInfoShown_ = false;
  std::string dollInfoName_, dollInfoText_;
  bool tryHeroPanelShown_ = false;
  bool ratePromptShown_ = false;
  std::string ratePromptText_;
  bool countdownShown_ = false;
  int countdownNumber_ = 0;
};

}  // namespace rf
