#include "app/headless_dismount.h"

#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/headless.h"
#include "engine/platform/data_folder.h"
#include "game/base/instantiate_object.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/dismount_results.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/gameplay/ingame_camera.h"
#include "game/gameplay/level.h"
#include "game/gameplay/prop_placer.h"
#include "game/player/player_persistent_data.h"
#include "game/startup/game_bootstrap.h"
#include "game/vehicles/vehicle.h"

namespace rf {

namespace {

/// Real seconds a dismount may take before the run gives up: the cap is 90 game seconds,
/// and slow motion at most halves the pace.
constexpr double kRunLimitSeconds = 400;

/// Rounds to a fixed number of decimals so the printed line does not depend on how the
/// float was carried.
double rounded(double v, int decimals) {
  const double f = std::pow(10.0, decimals);
  return std::round(v * f) / f;
}

std::string idList(const std::vector<int>& ids) {
  std::string out;
  for (int id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
  return out.empty() ? "none" : out;
}

std::vector<int> poolIds(const std::vector<Ref<InstantiateObject>>& pool) {
  std::vector<int> ids;
  for (const auto& item : pool)
    if (item) ids.push_back(item->id);
  return ids;
}

bool checkItem(const std::vector<Ref<InstantiateObject>>& pool, int id, const char* kind, DismountError& error) {
  if (GameFlowData::findItem(pool, id)) return true;
  error.message = fmt::format("unknown {} id {} (known: {})", kind, id, idList(poolIds(pool)));
  return false;
}

/// A throw-away copy of the data folder for a run that must leave the real one untouched:
/// the run reads the stored record as it is and writes only to the copy.
class ScratchDataFolder {
 public:
  ScratchDataFolder() = default;
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  ~ScratchDataFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }

  /// Copies `source` (when it exists) into a fresh folder under `root` (empty: the system's
  /// temporary folder); false with the reason in `error` when that cannot be done.
  bool copyFrom(const std::filesystem::path& source, const std::filesystem::path& root, DismountError& error) {
    std::error_code ec;
    std::string pattern =
        ((root.empty() ? std::filesystem::temp_directory_path(ec) : root) / "ragfall-no-save-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) {
      error.message =
          fmt::format("--no-save: no temporary folder for the run ({})", ec ? ec.message() : std::strerror(errno));
      return false;
    }
    path_ = pattern;
    if (std::filesystem::exists(source, ec))
      std::filesystem::copy(source, path_, std::filesystem::copy_options::recursive, ec);
    if (ec) {
      error.message = fmt::format("--no-save: cannot copy the data folder {} ({})", source.string(), ec.message());
      return false;
    }
    return true;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::string DismountResult::toJson() const {
  nlohmann::ordered_json j;
  j["level"] = level;
  j["doll"] = doll;
  j["vehicle"] = vehicle;
  j["kit"] = kit;
  nlohmann::ordered_json placed = nlohmann::ordered_json::object();
  for (const auto& [slot, prop] : props) placed[std::to_string(slot)] = prop;
  j["props"] = placed;
  // The power as it was written, not the float's binary expansion.
  j["power"] = std::stod(fmt::format("{:g}", power));
  j["seed"] = seed;
  j["endedBy"] = endedBy;
  j["gameSeconds"] = rounded(gameSeconds, 4);
  j["totalScore"] = totalScore;
  j["damageScore"] = damageScore;
  j["airScore"] = airScore;
  j["flipScore"] = flipScore;
  j["boneBreakScore"] = boneBreakScore;
  j["vehicleScore"] = vehicleScore;
  j["vehicleBreaks"] = vehicleBreaks;
  j["dismemberScore"] = dismemberScore;
  j["isBest"] = isBest;
  j["coins"] = coins;
  j["brokenBones"] = brokenBones;
  j["tornParts"] = tornParts;
  j["flips"] = flips;
  j["airTime"] = rounded(airTime, 4);
  j["dollInView"] = rounded(dollInView, 4);
  return j.dump();
}

std::optional<DismountResult> runHeadlessDismount(const DismountRequest& request, DismountError& error,
                                                  const FrameHook& beforeLaunch) {
  GameBootstrapOptions options;
  options.seed = request.seed;
  options.dataDir = request.dataDir;
  ScratchDataFolder scratch;  // outlives the game, whose store sits in it
  if (!request.save) {
    if (!scratch.copyFrom(request.dataDir.empty() ? DataFolder::defaultRoot() : request.dataDir, request.scratchRoot,
                          error))
      return std::nullopt;
    options.dataDir = scratch.path();
  }
  GameBootstrap game(options);
  return runHeadlessDismount(game, request, error, beforeLaunch);
}

std::optional<DismountResult> runHeadlessDismount(GameBootstrap& game, const DismountRequest& request,
                                                  DismountError& error, const FrameHook& beforeLaunch) {
  GameFlowData& catalogue = game.catalogue();
  Level* level = catalogue.findLevel(request.level);
  if (!level) {
    std::vector<int> ids;
    for (const auto& l : catalogue.levelList)
      if (l) ids.push_back(l->levelID);
    error.message = fmt::format("unknown level id {} (known: {})", request.level, idList(ids));
    return std::nullopt;
  }
  if (!checkItem(catalogue.dollPool, request.doll, "doll", error)) return std::nullopt;
  if (request.vehicle && *request.vehicle >= 0 && !checkItem(catalogue.vehiclePool, *request.vehicle, "vehicle", error))
    return std::nullopt;
  if (request.kit && *request.kit >= 0 && !checkItem(catalogue.kitPool, *request.kit, "kit", error))
    return std::nullopt;
  // A template never wakes, so its slots are counted rather than read from `placers`.
  const int slots = static_cast<int>(level->gameObject().getComponentsInChildren<PropPlacer>().size());
  for (const auto& [slot, prop] : request.props) {
    if (slot < 0 || slot >= slots) {
      error.message = slots > 0
                          ? fmt::format("level {} has no prop slot {} (slots: 0 to {})", request.level, slot, slots - 1)
                          : fmt::format("level {} has no prop slots", request.level);
      return std::nullopt;
    }
    if (!checkItem(catalogue.propPool, prop, "prop", error)) return std::nullopt;
  }
  if (!(request.power >= 0 && request.power <= 1)) {
    error.message = fmt::format("power {} is outside 0 to 1", request.power);
    return std::nullopt;
  }

  // The controller spawns the last-used setup, as a restart in the game would.
  PlayerPersistentData& player = game.player();
  player.setLastDoll(request.doll);
  player.setLastVehicle(request.vehicle.value_or(-1));
  player.setLastKit(request.kit.value_or(-1));

  game.enterGameplay(*level);
  HeadlessLoop& loop = game.loop();
  auto state = [&game] {
    GameController* gc = game.controller();
    return gc ? gc->State() : GAMESTATE::JUST_LOADED;
  };
  if (!loop.runUntil([&] { return state() == GAMESTATE::PREGAME_READY; }, 1.0) || !game.controller()->currentDoll) {
    error.message = fmt::format("level {} with doll {} could not be set up", request.level, request.doll);
    return std::nullopt;
  }
  GameController& gc = *game.controller();
  // The props go into the slots of the level copy the controller spawned.
  if (Level* spawned = gc.currentLevel.get())
    for (const auto& [slot, prop] : request.props)
      if (slot < static_cast<int>(spawned->placers.size()) && spawned->placers[slot])
        gc.placeProp(prop, *spawned->placers[slot]);
  if (beforeLaunch) beforeLaunch(game);

  DismountResult r;
  gc.startSimulate(request.power);
  // A button is pressed once, at its time, and only when the HUD would show it.
  struct Press {
    std::optional<float> at;
    bool (GameController::*offered)() const;
    void (GameController::*action)();
    bool done = false;
  };
  Press presses[] = {{request.ejectAt, &GameController::ejectOffered, &GameController::Eject},
                     {request.useKitAt, &GameController::useKitOffered, &GameController::UseKit},
                     {request.powerAt, &GameController::powerOffered, &GameController::ZOR_Pow}};
  const double launchedAt = game.engine().time().time();
  // The window draws once a frame, so the hip is judged once a frame, on the camera as it
  // stands when the frame is drawn.
  int flightFrames = 0, framedFrames = 0;
  bool firstCheck = true;
  const IngameCamera* camera = gc.iCamera.get();
  const bool ended = loop.runUntil(
      [&] {
        if (!firstCheck && gc.State() == GAMESTATE::SIMULATING) {
          Doll* doll = gc.currentDoll.get();
          ++flightFrames;
          if (camera && doll && doll->hip && camera->inFramedRegion(doll->hip->transform().position())) ++framedFrames;
        }
        firstCheck = false;
        if (gc.State() == GAMESTATE::POSTGAME) return true;
        const double since = game.engine().time().time() - launchedAt;
        for (Press& p : presses) {
          if (p.done || !p.at || since < *p.at) continue;
          p.done = true;
          if ((gc.*p.offered)()) (gc.*p.action)();
        }
        if (gc.panelResetShown()) {
          ++r.bonusOffers;
          if (request.takeBonus) {
            gc.ForceLighting();
          } else {
            gc.SetDisablePanelReset();
          }
        }
        return false;
      },
      kRunLimitSeconds);
  if (!ended) {
    error.message = fmt::format("the dismount on level {} did not end within {} s", request.level, kRunLimitSeconds);
    return std::nullopt;
  }

  const Score& score = gc.score;
  r.level = request.level;
  r.doll = request.doll;
  r.vehicle = request.vehicle.value_or(-1);
  r.kit = request.kit.value_or(-1);
  r.props = request.props;
  r.power = request.power;
  r.seed = request.seed;
  switch (gc.endReason()) {
    case GameController::EndReason::Countdown: r.endedBy = "countdown"; break;
    case GameController::EndReason::Cap: r.endedBy = "cap"; break;
    default: r.endedBy = "other"; break;
  }
  r.gameSeconds = gc.endTime() - gc.launchTime();
  r.totalScore = score.totalScore;
  r.damageScore = score.damageScore;
  r.airScore = score.airScore;
  r.flipScore = score.flipScore;
  r.boneBreakScore = score.boneBreakScore;
  r.vehicleScore = score.vehicleScore;
  if (auto* vehicle = dynamic_cast<Vehicle*>(gc.currentVehicle.get())) r.vehicleBreaks = vehicle->totalBreaks;
  r.dismemberScore = score.dismemberScore;
  r.dollInView = flightFrames > 0 ? static_cast<double>(framedFrames) / flightFrames : 1.0;
  // The books the results screen keeps, with the coins paid at once rather than after
  // its count-up.
  FinishedDismount finished;
  finished.levelID = request.level;
  finished.dollId = gc.currentDoll ? gc.currentDoll->id : -1;
  finished.totalScore = score.totalScore;
  const DismountSettlement settled = settleDismount(&player, finished, game.engine().random());
  player.addCoin(settled.coins);
  r.isBest = settled.isBest;
  r.coins = settled.coins;
  if (Doll* doll = gc.currentDoll.get()) {
    r.brokenBones = doll->listBreakPart;
    r.tornParts = doll->listTearedPart;
    r.flips = static_cast<int>(doll->TotalFlipCount);
    r.airTime = doll->TotalAirTime;
  }
  return r;
}

}  // namespace rf
