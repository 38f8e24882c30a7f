#pragma once
// One dismount without a window: the real gameplay scene and controller, launched with a
// given power, ended by the countdown or the 90-second cap, summed up as one JSON line.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rf {

class GameBootstrap;

struct DismountRequest {
  int level = 0;
  int doll = 0;
  /// The power bar's fill, 0 to 1.
  float power = 1;
  uint64_t seed = 1;
  /// Empty: the game's default data folder.
  std::filesystem::path dataDir;
  /// False: the run reads the data folder but writes nothing to it (and creates it not).
  /// Only the overload that puts the game together itself honours it.
  bool save = true;
  /// Where an unsaved run keeps its throw-away copy of the data folder; empty: the
  /// system's temporary folder.
  std::filesystem::path scratchRoot;
  /// Take the lightning bonus (answered by the local ad provider) instead of declining it.
  bool takeBonus = false;
  std::optional<int> vehicle;
  std::optional<int> kit;
  /// Prop slot index (in the level's slot order) to prop id, placed before the launch.
  std::map<int, int> props;
  /// Game seconds after the launch at which the eject, use-kit and hero power buttons are
  /// pressed (each once, and only while the button is shown).
  std::optional<float> ejectAt, useKitAt, powerAt;
};

struct DismountResult {
  int level = 0;
  int doll = 0;
  /// -1: no vehicle.
  int vehicle = -1;
  /// -1: no kit.
  int kit = -1;
  std::map<int, int> props;
  float power = 0;
  uint64_t seed = 0;
  /// "countdown" or "cap".
  std::string endedBy;
  double gameSeconds = 0;
  int64_t totalScore = 0, damageScore = 0, airScore = 0, flipScore = 0, boneBreakScore = 0, vehicleScore = 0,
          dismemberScore = 0;
  /// Vehicle joints broken in the dismount.
  int vehicleBreaks = 0;
  /// The total beat the level's stored best (or the level had none) and was stored.
  bool isBest = false;
  /// The coins earned, paid into the stored balance.
  int coins = 0;
  std::vector<std::string> brokenBones;
  std::vector<std::string> tornParts;
  int flips = 0;
  double airTime = 0;
  /// Fraction of the flight's frames in which the hip was in the framed region of the
  /// gameplay camera's portrait view (see `IngameCamera::inFramedRegion`).
  double dollInView = 0;
  /// The lightning offer appeared (and was taken or declined).
  int bonusOffers = 0;

  /// One line of JSON, members in a fixed order; the same result gives the same text.
  std::string toJson() const;
};

/// Why a dismount could not be run: a request naming something that does not exist.
struct DismountError {
  std::string message;
};

/// Called between frames while the dismount runs (the benchmark counts frames with it).
using FrameHook = std::function<void(GameBootstrap&)>;

/// Runs one dismount and keeps the books of its results as the results screen does (the
/// best score stored, the coins paid). An unknown level, doll, vehicle or kit id answers
/// the error and runs nothing. `beforeLaunch` runs once the scene is set up, just before
/// the launch.
std::optional<DismountResult> runHeadlessDismount(const DismountRequest& request, DismountError& error,
                                                  const FrameHook& beforeLaunch = {});

/// The same on a game that is already put together (its seed and data folder are used).
std::optional<DismountResult> runHeadlessDismount(GameBootstrap& game, const DismountRequest& request,
                                                  DismountError& error, const FrameHook& beforeLaunch = {});

}  // namespace rf
