#pragma once
// Local date and time and a monotonic seconds source. The system clock reads the real
// ones; a manual clock is set and advanced by tests and headless runs, so anything that
// depends on "today" (daily rewards, login calendar) is reproducible.

#include <cstdint>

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

class Clock {
 public:
  /// The real local time and a steady clock.
  static Clock system();
  /// Starts at `start`, with the monotonic source at `monotonicStart`; moves only when told.
  static Clock manual(LocalDateTime start, double monotonicStart = 0);

  bool isManual() const { return manual_; }
  LocalDateTime now() const;
  /// Seconds from an arbitrary origin; never goes backwards.
  double monotonicSeconds() const;

  // Manual clocks only (asserted).
  void setNow(LocalDateTime t);
  /// Moves both the local time and the monotonic source forward.
  void advance(double seconds);

 private:
  Clock() = default;

  bool manual_ = false;
  LocalDateTime manualNow_{};
  double manualMonotonic_ = 0;
  double fraction_ = 0;  // sub-second part of advances not yet shown in manualNow_
};

}  // namespace rf
