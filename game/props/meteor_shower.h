#pragma once
// Drops meteors at random places above a stretch of the level while a dismount is being
// simulated: several schedules run side by side, each with its own period.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/sequence.h"

namespace rf {

class MeteorShower : public Behaviour {
 public:
  static void describe(Fields<MeteorShower>& f);

  void start() override;

  /// One meteor at a random place of the span, only while SIMULATING.
  void spawnMeteor();
  /// The running schedules (restarted by start()).
  size_t scheduleCount() const { return schedules_.size(); }
  /// The period of each schedule, drawn when it was set up.
  const std::vector<float>& periods() const { return periods_; }

  // --- tuning ---
  /// Template name of the meteor (content/props/spawned/).
  std::string meteor = "Meteor";
  /// Horizontal spawn range relative to the shower.
  float boundLeft = -10;
  float boundRight = 10;
  /// Number of parallel schedules.
  int numSpawn = 2;

  static constexpr float kFirstDelay = 1.0f;
  static constexpr float kMinPeriod = 0.25f;
  static constexpr float kMaxPeriod = 0.75f;

 private:
  Sequence schedule(float period);

  std::vector<SequenceHandle> schedules_;
  std::vector<float> periods_;
};

}  // namespace rf
