/*
 * Converts between calendar fields and seconds counted from 1970-01-01, and builds the manual,
 * started and system clocks on that arithmetic. Date changes run from fields to days to seconds
 * and back through fromWallSeconds, which also works out the day of the week. A manual clock
 * stores its calendar and moves it in moveManual; a started one keeps only its start and derives
 * now() from the running time, so it stands still unless update() is called. Otherwise now() asks
 * the C library.
 */
#include "engine/platform/clock.h"

#include <cassert>
#include <chrono>
#include <cmath>
#include <ctime>


namespace rf {

namespace {

// Proleptic Gregorian day counting (H. Hinnant's civil-date algorithms).
int64_t daysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so the leap day comes last and needs no special case; January
  // and February belong to the year before.
  y -= m <= 2;
  // The -399 makes the division round down for negative years: -1 gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // For 29 February m + 9 is 11, so (153 * 11 + 2) / 5 + 29 - 1 = 365, the last index of a leap
  // year.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing. On the last day of an era, 146096, they
  // leave 145999 / 365 = 399; the plain division would give year 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

LocalDateTime fromWallSeconds(int64_t s) {
  // Rounding down keeps rest within 0 to 86399 before 1970 too: -1 gives day -1 and rest 86399,
  // which is 23:59:59.
  int64_t days = floorDiv(s, 86400);
  int64_t rest = s - days * 86400;
  LocalDateTime t;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  // 1970-01-01 was a Thursday.
  t.dayOfWeek = static_cast<DayOfWeek>((days % 7 + 7 + 4) % 7);
  return t;
}

}  // namespace

LocalDateTime LocalDateTime::make(int year, int month, int day, int hour, int minute, int second) {
  // Carry months first so that day counting sees a real month.
  int64_t m0 = static_cast<int64_t>(month) - 1;
  // Month 13 adds a year and becomes 1; month 0 gives floorDiv(-1, 12) = -1, so December of the
  // year before.
  int64_t y = year + floorDiv(m0, 12);
  int m = static_cast<int>(m0 - floorDiv(m0, 12) * 12) + 1;
  int64_t days = daysFromCivil(y, m, 1) + (day - 1);
  return fromWallSeconds(days * 86400 + static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second);
}

int64_t LocalDateTime::dayNumber() const { return daysFromCivil(year, month, day); }

int64_t LocalDateTime::wallSeconds() const { return dayNumber() * 86400 + hour * 3600 + minute * 60 + second; }

LocalDateTime LocalDateTime::plusSeconds(int64_t seconds) const { return fromWallSeconds(wallSeconds() + seconds); }

Clock Clock::system() { return Clock(); }

Clock Clock::manual(LocalDateTime start, double monotonicStart) {
  Clock c;
  c.manual_ = true;
  // Going through make() carries fields out of range and computes dayOfWeek instead of taking the
  // caller's.
  c.manualNow_ = LocalDateTime::make(start.year, start.month, start.day, start.hour, start.minute, start.second);
  c.manualMonotonic_ = monotonicStart;
  return c;
}

Clock Clock::startingAt(LocalDateTime start) {
  Clock c;
  c.started_ = true;
  c.startNow_ = LocalDateTime::make(start.year, start.month, start.day, start.hour, start.minute, start.second);
  return c;
}

Clock& Clock::of(Engine& engine) {
  if (Clock* c = engine.get<Clock>()) return *c;
  return engine.emplace<Clock>(system());
}

LocalDateTime Clock::now() const {
  if (manual_) return manualNow_;
  // Derived from the whole running time on each call, so dropped fractions never add up.
  if (started_) return startNow_.plusSeconds(static_cast<int64_t>(std::floor(runningSeconds())));
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalDateTime r;
  r.year = tm.tm_year + 1900;
  r.month = tm.tm_mon + 1;
  r.day = tm.tm_mday;
  r.hour = tm.tm_hour;
  r.minute = tm.tm_min;
  r.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second shows as :59
  r.dayOfWeek = static_cast<DayOfWeek>(tm.tm_wday);
  return r;
}

double Clock::monotonicSeconds() const {
  // A started clock goes past this line: its calendar follows the frames, but its monotonic source
  // is the real one.
  if (manual_) return manualMonotonic_;
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Clock::setNow(LocalDateTime t) {
  assert(manual_ && "setNow on the system clock");
  if (!manual_) return;
  manualNow_ = LocalDateTime::make(t.year, t.month, t.day, t.hour, t.minute, t.second);
  // A leftover of 0.9 s would otherwise make the new time tick after only 0.1 s.
  fraction_ = 0;
}

void Clock::update(float realDeltaSeconds) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative
  // lengths.
  if (!(realDeltaSeconds > 0)) return;
  running_ += realDeltaSeconds;
  if (manual_) moveManual(realDeltaSeconds);
}

void Clock::advance(double seconds) {
  assert(manual_ && "advance on the system clock");
  assert(seconds >= 0 && "a clock only moves forward");
  if (!manual_ || !(seconds > 0)) return;
  running_ += seconds;
  moveManual(seconds);
}

void Clock::moveManual(double seconds) {
  manualMonotonic_ += seconds;
  fraction_ += seconds;
  // Only whole seconds reach the calendar: 0.7 left over plus 0.5 makes 1.2, so it moves by 1 and
  // 0.2 waits for the next call.
  double whole = std::floor(fraction_);
  fraction_ -= whole;
  manualNow_ = manualNow_.plusSeconds(static_cast<int64_t>(whole));
}

}  // namespace rf
