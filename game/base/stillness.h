#pragma once
// Whether something that moves (a doll, a wreck) has come to lie still: slower than
// `stillSpeed` for `stillSeconds` settles it; faster than `stirSpeed` stirs it again. The
// gap between the two speeds keeps a body that trembles at rest from flickering.

namespace rf {

struct Stillness {
  enum class Change { None, Settled, Stirred };

  Stillness(float still, float stir, double seconds) : stillSpeed(still), stirSpeed(stir), stillSeconds(seconds) {}

  float stillSpeed, stirSpeed;
  double stillSeconds;

  /// One step at `clock` (seconds) with the body's `speed`; what changed.
  Change watch(float speed, double clock) {
    if (still_) {
      if (speed <= stirSpeed) return Change::None;
      still_ = false;
      slowSince_ = clock;
      return Change::Stirred;
    }
    if (speed >= stillSpeed) {
      slowSince_ = clock;
      return Change::None;
    }
    if (clock - slowSince_ < stillSeconds) return Change::None;
    still_ = true;
    return Change::Settled;
  }
  /// Moving again from `clock` on, whatever it was.
  void reset(double clock) {
    still_ = false;
    slowSince_ = clock;
  }
  bool still() const { return still_; }

 private:
  double slowSince_ = 0;
  bool still_ = false;
};

}  // namespace rf
