#pragma once
// Audio ads: a short advertisement heard while the game goes on, shown as a small icon.
// AudioAdPlacement is what the services facade asks; LocalAudioAd is the desktop's honest
// stand-in: no sound comes from outside, an "ad" runs its length as a countdown the window
// shows as the icon, stops while the application is in the background, and reports its end.
// Its behaviour is the settings' "ads"."audio" member:
//
//   {"fill": true, "seconds": 15}
//
// "fill": false means no audio ad is ever available.

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace rf {

class AudioAdPlacement {
 public:
  virtual ~AudioAdPlacement() = default;
  virtual bool available() const = 0;
  virtual void show() = 0;
  /// Removes the ad playing, if any.
  virtual void close() = 0;
  virtual void pause(bool paused) = 0;
  /// Runs when a shown ad has ended or was removed.
  std::function<void()> onClosed;
};

class LocalAudioAd : public AudioAdPlacement, public System {
 public:
  struct Config {
    bool fill = true;
    double seconds = 15;
    /// Reads the members above; a bad value logs one line and keeps its default.
    static Config fromJson(const nlohmann::json& audio);
  };

  explicit LocalAudioAd(Config config) : config_(config) {}

  bool available() const override { return config_.fill && !playing_; }
  void show() override;
  void close() override;
  void pause(bool paused) override { paused_ = paused; }

  void update(float realDeltaSeconds) override;
  void applicationPause(bool paused) override { pause(paused); }

  bool playing() const { return playing_; }
  bool paused() const { return paused_; }
  double remaining() const { return remaining_; }
  const Config& config() const { return config_; }

 private:
  void end(const char* why);

  Config config_;
  bool playing_ = false, paused_ = false;
  double remaining_ = 0;
};

}  // namespace rf
