// Where the steps of vehicle dismounts go: one dismount per vehicle (stick doll), and per
// physics step from the launch on, which bodies are awake (doll, vehicle parts still
// joined, parts that came off, anything else) and which collider pairs touch, split into
// the flight and the results countdown. Prints one block per vehicle, the bodies awake
// longest first.
//
//   build/bench/vehicle_probe [--level N] [--power P] [--seed S] [--no-sleep] [--no-count] [--trace] [ids...]
//
// --no-sleep keeps every body awake (sleep threshold 0) to compare outcomes with and
// without sleeping. Run under callgrind with --collect-atstart=no: collection starts at
// the launch; --no-count leaves the counting out, so only the game's own work is measured.
// --trace prints when the doll leaves and meets the ground and every air award.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Turns callgrind's collection on at the point where it is placed, provided the run began with it
// off.
#define RF_PROBE_START_COLLECTING() CALLGRIND_TOGGLE_COLLECT
#else
// Without Valgrind's header the probe still builds, and the mark becomes a statement that does
// nothing.
#define RF_PROBE_START_COLLECTING() ((void)0)
#endif

#include "app/headless_dismount.h"
#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/base/ground.h"
#include "game/base/instantiate_object.h"
#include "game/doll/doll.h"
#include "game/doll/doll_part.h"
#include "game/gameplay/game_controller.h"
#include "game/gameplay/game_flow_data.h"
#include "game/startup/game_bootstrap.h"
#include "game/vehicles/vehicle.h"
#include "game/vehicles/vehicle_part.h"

namespace {

namespace fs = std::filesystem;

// kGroups is the count, which sizes the name table and the tallies. The order also decides which
// name comes first in a pair key.
enum Group { kDoll, kVehicle, kLoose, kOther, kGroups };
const char* const kGroupNames[kGroups] = {"doll", "vehicle", "loose", "other"};

// Sorts by component, the doll first. A core part is always vehicle, while another part stays
// vehicle only as long as its joint exists and is unbroken, so the same body can move from vehicle
// to loose in mid-run.
Group groupOf(const rf::GameObject& obj) {
  if (obj.getComponent<rf::DollPart>()) return kDoll;
  if (const auto* part = obj.getComponent<rf::VehiclePart>()) {
    if (part->corePart) return kVehicle;
    // A part whose joint is gone altogether counts as loose, just like one whose joint reports
    // itself broken.
    const rf::Joint* j = part->partJoint.get();
    return j && !j->broken() ? kVehicle : kLoose;
  }
  return kOther;
}

/// The group of the body a collider belongs to.
Group groupOf(const rf::Collider& c) {
  // Colliders without a body have only their own object to be judged by.
  const rf::RigidBody* rb = c.attachedRigidbody();
  return groupOf(rb ? rb->gameObject() : c.gameObject());
}

// Holds sums over the steps of one phase; printPhase divides them by steps to get averages.
struct Phase {
  long steps = 0;
  long awake[kGroups] = {};
  std::map<std::string, long> pairs;  // "doll-vehicle" and the like
};

// Everything measured for one vehicle. Counter fills it during the run and main prints it
// afterwards.
struct Figures {
  Phase flight, countdown;
  long countdownEngineOn = 0, countdownHolding = 0;
  /// The awake bodies at the countdown's first and last steps, with their speeds.
  std::string countdownStart, countdownEnd;
  // Keyed by object name over both phases, so bodies that share a name share one tally.
  std::map<std::string, long> awakeByBody;
};

// Placed in the scene at the launch, it looks at the world once per fixed step. figures and game
// have no usable defaults and must be set before the first step.
struct Counter : rf::Behaviour {
  Figures* figures = nullptr;
  rf::GameBootstrap* game = nullptr;
  bool noSleep = false;
  bool count = true;
  bool trace = false;
  // Starting as grounded means a doll that is already airborne at the first step gets its line at
  // once.
  bool wasGrounded = true;
  int64_t lastAir = 0;
  static void describe(rf::Fields<Counter>&) {}

  void fixedUpdate() override {
    auto* world = engine().get<rf::PhysicsWorld>();
    if (!world) return;
    rf::GameController* gc = game->controller();
    if (trace && gc) {
      rf::Doll* d = gc->currentDoll.get();
      const double t = engine().time().fixedTime();
      if (d && d->isGrounded != wasGrounded) {
        wasGrounded = d->isGrounded;
        std::printf("    %.3f %s\n", t, wasGrounded ? "grounded" : "in the air");
      }
      // Samples about every 0.25 s. The added 1e-4 catches times rounded just below a multiple:
      // 0.49999 becomes 0.50009, which leaves 0.00009 and passes. Steps longer than 0.01 s put at
      // most one step in each window.
      if (d && d->hip && d->hip->rigidbody && std::fmod(t + 1e-4, 0.25) < 0.01) {
        rf::RigidBody* hb = d->hip->rigidbody.get();
        int asleep = 0, total = 0;
        for (rf::RigidBody* rb : scene().findComponents<rf::RigidBody>()) {
          ++total;
          asleep += rb->isSleeping() ? 1 : 0;
          // Kinematic bodies are not listed by name, yet they still count in both the asleep and
          // the total figures below.
          if (rb->isSleeping() && !rb->isKinematic())
            std::printf("    %.3f asleep: %s\n", t, rb->gameObject().name().c_str());
        }
        std::printf("    %.3f hip at (%.2f, %.2f) speed %.2f, %s, %d of %d bodies asleep\n", t, hb->position().x,
                    hb->position().y, hb->velocity().length(), d->isGrounded ? "grounded" : "in the air", asleep,
                    total);
      }
      if (d && !d->isGrounded)
        if (auto* world = engine().get<rf::PhysicsWorld>())
          for (auto [a, b] : world->touchingPairs()) {
            if (a->isTrigger() || b->isTrigger()) continue;
            const bool da = groupOf(*a) == kDoll, db = groupOf(*b) == kDoll;
            // Keeps pairs with exactly one doll collider, dropping the doll touching itself and
            // contacts that don't involve it.
            if (da == db) continue;
            const rf::Collider& other = da ? *b : *a;
            const rf::RigidBody* orb = other.attachedRigidbody();
            const rf::GameObject& og = orb ? orb->gameObject() : other.gameObject();
            std::printf("    %.3f in the air, touching %s (%s%s)\n", t, og.name().c_str(),
                        og.getComponent<rf::Ground>() ? "ground" : "not ground",
                        orb && orb->isSleeping() ? ", asleep" : "");
          }
      // Prints only on a change, with the difference from the last value seen: 500 after 300 gives
      // +200.
      if (gc->score.airScore != lastAir) {
        std::printf("    %.3f air score %lld (+%lld)\n", t, static_cast<long long>(gc->score.airScore),
                    static_cast<long long>(gc->score.airScore - lastAir));
        lastAir = gc->score.airScore;
      }
    }
    // Steps without a controller count as flight, as do those before the countdown runs.
    Phase& phase = gc && gc->countdownRunning() ? figures->countdown : figures->flight;
    ++phase.steps;
    const bool inCountdown = &phase == &figures->countdown;
    std::string awakeNow;
    if (inCountdown && gc) {
      // The cast yields null when there is no current vehicle or it is of another type, and the
      // step then isn't counted.
      if (auto* v = dynamic_cast<rf::Vehicle*>(gc->currentVehicle.get()); v && v->running) ++figures->countdownEngineOn;
      if (rf::Doll* d = gc->currentDoll.get(); d && d->holdVehicle()) ++figures->countdownHolding;
    }
    for (rf::RigidBody* rb : scene().findComponents<rf::RigidBody>()) {
      // Repeated each step so that bodies which appear after the launch are caught too; the check
      // skips those already at 0.
      if (noSleep && rb->sleepThreshold() > 0) rb->setSleepThreshold(0);
      // Must come after the threshold change, otherwise --no-sleep would have no effect here
      // together with --no-count.
      if (!count || rb->isKinematic() || rb->isSleeping()) continue;
      ++phase.awake[groupOf(rb->gameObject())];
      ++figures->awakeByBody[rb->gameObject().name()];
      // The doll is left out of this text, though its awake bodies are still in the tallies above.
      if (inCountdown && groupOf(rb->gameObject()) != kDoll) {
        char buf[128];
        std::snprintf(buf, sizeof buf, " %s(v %.2f w %.2f)", rb->gameObject().name().c_str(), rb->velocity().length(),
                      rb->angularVelocity());
        awakeNow += buf;
      }
    }
    if (inCountdown) {
      // steps was already raised for this step, so 1 marks the first one. The end text is
      // overwritten each time, which leaves the last step's.
      if (figures->countdown.steps == 1) figures->countdownStart = awakeNow;
      figures->countdownEnd = awakeNow;
    }
    if (!count) return;
    // The pairs of the step before: this runs before the physics step.
    for (auto [a, b] : world->touchingPairs()) {
      Group ga = groupOf(*a), gb = groupOf(*b);
      // Puts the lower group first, so vehicle against doll and doll against vehicle both land
      // under "doll-vehicle".
      if (ga > gb) std::swap(ga, gb);
      std::string key = std::string(kGroupNames[ga]) + "-" + kGroupNames[gb];
      // Trigger overlaps get a key of their own, apart from solid contacts.
      if (a->isTrigger() || b->isTrigger()) key += " (trigger)";
      ++phase.pairs[key];
    }
  }
};

// A phase that never ran prints 0.00 for each group. Its pair map is then empty too, since pairs
// are added only after steps is raised, so the second division never meets zero.
void printPhase(const char* name, const Phase& p) {
  std::printf("  %-9s %5ld steps, awake bodies per step:", name, p.steps);
  for (int g = 0; g < kGroups; ++g)
    std::printf(" %s %.2f", kGroupNames[g], p.steps ? static_cast<double>(p.awake[g]) / p.steps : 0.0);
  std::printf("\n            touching pairs per step:");
  for (const auto& [key, n] : p.pairs) std::printf(" %s %.2f", key.c_str(), static_cast<double>(n) / p.steps);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int level = 0;
  float power = 1;
  uint64_t seed = 1;
  bool noSleep = false;
  bool count = true;
  bool trace = false;
  std::vector<int> vehicles;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last without its value fails this test and ends in the usage message with
    // exit status 2.
    if (arg == "--level" && i + 1 < argc) {
      level = std::atoi(argv[++i]);
    } else if (arg == "--power" && i + 1 < argc) {
      power = static_cast<float>(std::atof(argv[++i]));
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--no-sleep") {
      noSleep = true;
    } else if (arg == "--no-count") {
      count = false;
    } else if (arg == "--trace") {
      trace = true;
    } else if (!arg.empty() && arg[0] != '-') {
      vehicles.push_back(std::atoi(arg.c_str()));
    } else {
      std::fprintf(
          stderr, "usage: %s [--level N] [--power P] [--seed S] [--no-sleep] [--no-count] [--trace] [vehicle ids...]\n",
          argv[0]);
      return 2;
    }
  }
  if (vehicles.empty())
    for (int v = 0; v < 18; ++v) vehicles.push_back(v);

  // Discards the engine's log lines so that the output holds only the probe's own blocks.
  rf::log::setSink([](rf::log::Kind, std::string_view) {});
  for (int vehicle : vehicles) {
    const fs::path dir = rf::bench::scratchFolder("probe-vehicle" + std::to_string(vehicle));
    // Clears whatever an earlier run left, so each vehicle starts from an empty data folder.
    fs::remove_all(dir);
    // Declared outside the block below because Counter keeps a pointer to it and the printing
    // needs it after the game is gone.
    Figures figures;
    std::string name;
    std::optional<rf::DismountResult> result;
    rf::DismountError error;
    {
      // The block ends the bootstrap's life before its data folder is removed.
      rf::GameBootstrapOptions options;
      options.seed = seed;
      options.dataDir = dir;
      rf::GameBootstrap bootstrap(options);
      rf::DismountRequest request;
      request.level = level;
      request.doll = 0;
      request.vehicle = vehicle;
      request.power = power;
      request.seed = seed;
      result = rf::runHeadlessDismount(bootstrap, request, error, [&](rf::GameBootstrap& g) {
        // With none of the three in use, no object is added to the scene at all.
        if (count || noSleep || trace) {
          auto& counter = g.engine().scene().createObject("VehicleProbe").addComponent<Counter>();
          counter.figures = &figures;
          counter.game = &g;
          counter.noSleep = noSleep;
          counter.count = count;
          counter.trace = trace;
        }
        // Covers the bodies present now, ahead of the counter's first step.
        if (noSleep)
          for (rf::RigidBody* rb : g.engine().scene().findComponents<rf::RigidBody>()) rb->setSleepThreshold(0);
        RF_PROBE_START_COLLECTING();
      });
      // Copied while the catalogue still exists; the name stays empty if the item isn't found.
      if (auto* item = bootstrap.catalogue().findItem(rf::SHOP_TYPE::VEHICLE, vehicle)) name = item->itemName;
    }
    fs::remove_all(dir);
    // A failed dismount is reported and the remaining vehicles still run; the exit status stays 0.
    if (!result) {
      std::printf("vehicle %d: %s\n", vehicle, error.message.c_str());
      continue;
    }
    std::printf(
        "vehicle %d %s, level %d: %s after %.2f s, total %lld (air %lld, vehicle %lld, damage %lld), "
        "breaks %d, air time %.2f s\n",
        vehicle, name.c_str(), level, result->endedBy.c_str(), result->gameSeconds,
        static_cast<long long>(result->totalScore), static_cast<long long>(result->airScore),
        static_cast<long long>(result->vehicleScore), static_cast<long long>(result->damageScore),
        result->vehicleBreaks, result->airTime);
    if (!count) continue;
    printPhase("flight", figures.flight);
    printPhase("countdown", figures.countdown);
    std::printf(
        "  countdown: engine on %ld steps, doll holding %ld steps\n    awake at its start:%s\n    awake at its "
        "end:%s\n",
        figures.countdownEngineOn, figures.countdownHolding, figures.countdownStart.c_str(),
        figures.countdownEnd.c_str());
    std::vector<std::pair<long, std::string>> bodies;
    for (const auto& [body, n] : figures.awakeByBody) bodies.emplace_back(n, body);
    // Sorting through reverse iterators gives descending order: counts 120, 300 and 45 come out as
    // 300, 120, 45. Equal counts fall in reverse order of name.
    std::sort(bodies.rbegin(), bodies.rend());
    std::printf("  awake longest:");
    for (size_t i = 0; i < bodies.size() && i < 8; ++i)
      std::printf(" %s %ld", bodies[i].second.c_str(), bodies[i].first);
    std::printf("\n");
  }
  return 0;
}
