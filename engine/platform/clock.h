#pragma once
// Local date and time, a monotonic seconds source and the game's running time. The system
// clock reads the real date; a clock started at a given local time runs on from it (scripts);
// a manual clock is set, advanced and moved back by tests, so anything that depends on
// "today" (daily rewards, login calendar) is reproducible. One clock per engine is the
// game's clock (Clock::of): as an engine system it adds every frame's real length to the
// running time, so timers on it run with the frames in the window and in headless runs alike.

#include <cstdint>

#include "engine/core/engine.h"

namespace rf {

/// Same numbering as the C library's tm_wday.
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

struct LocalDateTime {
  int year = 2000;
  int month = 1;  ///< 1 to 12
  int day = 1;    ///< 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  DayOfWeek dayOfWeek = DayOfWeek::Saturday;

  /// A date-time with its day of week filled in; fields out of range are carried over
  /// (month 13 is January of the next year, second 60 the next minute).
  static LocalDateTime make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  /// Days since 1970-01-01 of the date part (negative before), for "is it a new day".
  int64_t dayNumber() const;
  /// Seconds since 1970-01-01 00:00 of this wall-clock time, ignoring time zones.
  int64_t wallSeconds() const;
  /// This wall-clock time moved by `seconds` (may be negative).
  LocalDateTime plusSeconds(int64_t seconds) const;

  bool operator==(const LocalDateTime&) const = default;
};

class Clock : public System {
 public:
  /// The real local time and a steady clock.
  static Clock system();
  /// Starts at `start`, with the monotonic source at `monotonicStart`; moves only when told.
  static Clock manual(LocalDateTime start, double monotonicStart = 0);
  /// Reads `start` now and runs on from it with the running time: the calendar of a
  /// chosen day at the rate the frames go.
  static Clock startingAt(LocalDateTime start);

  /// The clock of `engine`; the system clock until start-up or a test put another there.
  static Clock& of(Engine& engine);

  bool isManual() const { return manual_; }
  LocalDateTime now() const;
  /// Seconds from an arbitrary origin; never goes backwards.
  double monotonicSeconds() const;
  /// Seconds the game has run on this clock (frames and advances): what intervals such
  /// as "every 300 s of play" are measured on. Setting the calendar does not touch it.
  double runningSeconds() const { return running_; }

  /// A frame of `realDeltaSeconds` passed: the running time (and a manual or started
  /// calendar with it) moves on.
  void update(float realDeltaSeconds) override;

  // Manual clocks only (asserted).
  /// Sets the calendar, earlier or later; the monotonic source stays where it is.
  void setNow(LocalDateTime t);
  /// Moves the local time, the monotonic source and the running time forward.
  void advance(double seconds);

 private:
  Clock() = default;

  bool manual_ = false;
  /// Started at a given time: the local time is startNow_ plus the running time.
  bool started_ = false;
  LocalDateTime startNow_{};
  double running_ = 0;
  void moveManual(double seconds);
  LocalDateTime manualNow_{};
  double manualMonotonic_ = 0;
  double fraction_ = 0;  // sub-second part of advances not yet shown in manualNow_
};

}  // namespace rf
