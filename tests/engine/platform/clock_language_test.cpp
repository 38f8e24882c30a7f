/*
 * Checks calendar arithmetic, the clocks built on it, and the choice of a device language from
 * locale names, environment variables and an override. The calendar tests take the C library as
 * the reference. The clock tests drive time by hand or through engine frames, and hold apart the
 * calendar time, which can be set back, and the running time, which cannot. The language tests
 * that depend on the environment use a fixture that clears the locale variables first and puts
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/clock.h"
#include "engine/platform/device_language.h"
#include "tests/support/log_capture.h"

namespace rf {
namespace {

// ---------------------------------------------------------------------------------------
// Clock

TEST(LocalDateTime, CalendarAgreesWithTheCLibraryOverFourCenturies) {
  // Every 997 hours from 1900 to 2300, checked against gmtime (the wall-clock arithmetic
  // ignores zones, as UTC does).
  for (int64_t s = -2208988800LL; s < 10413792000LL; s += 997 * 3600 + 61) {
    // The stride has 61 seconds on top of the 997 hours, so each sample also moves on by one
    // minute and one second, and the samples do not all fall on full hours.
    std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    LocalDateTime d =
        LocalDateTime::make(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    ASSERT_EQ(static_cast<int>(d.dayOfWeek), tm.tm_wday) << s;
    ASSERT_EQ(d.wallSeconds(), s);
    // Days before 1970 must round down, while integer division rounds towards zero. For s = -1 the
    // formula gives -(86400 / 86400) = -1, and for s = -86401 it gives -(172800 / 86400) = -2.
    ASSERT_EQ(d.dayNumber(), s >= 0 ? s / 86400 : -((-s + 86399) / 86400));
    // The default date's own seconds are subtracted, so the sum lands on s whatever date a default
    // LocalDateTime holds.
    LocalDateTime back = LocalDateTime{}.plusSeconds(s - LocalDateTime{}.wallSeconds());
    ASSERT_EQ(back, d) << s;
  }
}

TEST(LocalDateTime, OutOfRangeFieldsCarryOver) {
  struct Case {
    LocalDateTime in, expected;
  };
  // Sets the fields directly and not through make(), so that values out of range stay as written
  // until the loop below hands them over.
  auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    LocalDateTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    return t;
  };
  for (Case c : {Case{at(2023, 12, 31, 23, 59, 60), at(2024, 1, 1)}, Case{at(2024, 13, 1), at(2025, 1, 1)},
                 Case{at(2024, 2, 30), at(2024, 3, 1)}, Case{at(2023, 2, 29), at(2023, 3, 1)},
                 Case{at(2024, 0, 1), at(2023, 12, 1)}, Case{at(2024, 3, 0), at(2024, 2, 29)},
                 Case{at(2024, 1, 1, -1), at(2023, 12, 31, 23)}}) {
    // Each field may be too large or too small: month 0 of 2024 is December 2023, day 0 of March
    // 2024 is 29 February, and hour -1 is 23 o'clock of the day before.
    LocalDateTime got = LocalDateTime::make(c.in.year, c.in.month, c.in.day, c.in.hour, c.in.minute, c.in.second);
    // The expected value goes through make() as well, because at() leaves dayOfWeek at its
    // default.
    LocalDateTime want = LocalDateTime::make(c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                                             c.expected.minute, c.expected.second);
    EXPECT_EQ(got, want) << c.in.year << "-" << c.in.month << "-" << c.in.day;
    // Month and day are also compared with the plain numbers from the table, so a mistake that
    // make() applied to both sides alike would still show.
    EXPECT_EQ(got.month, c.expected.month);
    EXPECT_EQ(got.day, c.expected.day);
  }
  EXPECT_EQ(LocalDateTime::make(2024, 3, 7).dayOfWeek, DayOfWeek::Thursday);
  EXPECT_EQ(LocalDateTime::make(2017, 12, 20).dayOfWeek, DayOfWeek::Wednesday);
}

TEST(ManualClock, AdvancesTheCalendarAndTheMonotonicSourceTogether) {
  // The calendar starts 30 seconds before midnight in a leap year and the monotonic source at 100.
  // Advancing by 45.5 gives 0:00:15.5 on 29 February, shown as second 15, and 145.5 on the
  // monotonic side.
  Clock clock = Clock::manual(LocalDateTime::make(2024, 2, 28, 23, 59, 30), 100);
  EXPECT_TRUE(clock.isManual());
  clock.advance(45.5);
  EXPECT_EQ(clock.now(), LocalDateTime::make(2024, 2, 29, 0, 0, 15));
  EXPECT_EQ(clock.now().dayOfWeek, DayOfWeek::Thursday);
  EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 145.5);
  // Fractions add up to whole seconds instead of being dropped.
  for (int i = 0; i < 6; ++i) clock.advance(0.25);
  // The half second left from 45.5 plus six quarters makes two whole seconds: 15.5 + 1.5 = 17.
  EXPECT_EQ(clock.now().second, 17);
  // 366 days after 29 February 2024 is 1 March 2025, as 2025 has no such day.
  clock.advance(366.0 * 86400);
  EXPECT_EQ(clock.now(), LocalDateTime::make(2025, 3, 1, 0, 0, 17));
  clock.setNow(LocalDateTime::make(2030, 1, 1));
  EXPECT_EQ(clock.now().year, 2030);
  // The jump to 2030 is absent from this sum: setNow() changes the calendar and leaves the
  // monotonic source alone.
  EXPECT_DOUBLE_EQ(clock.monotonicSeconds(), 145.5 + 1.5 + 366.0 * 86400);
}

TEST(ManualClock, SetBackMovesTheCalendarButNotTheRunningTime) {
  Clock clock = Clock::manual(LocalDateTime::make(2024, 5, 10, 12, 0, 0), 40);
  // The monotonic source starts at 40 here, yet the running time starts at 0.
  EXPECT_DOUBLE_EQ(clock.runningSeconds(), 0) << "running time counts from the clock's start";
  clock.advance(300);
  clock.setNow(LocalDateTime::make(2024, 5, 8, 9, 0, 0));
  EXPECT_EQ(clock.now(), LocalDateTime::make(2024, 5, 8, 9, 0, 0));
  EXPECT_DOUBLE_EQ(clock.runningSeconds(), 300);
  clock.advance(1);
  EXPECT_EQ(clock.now(), LocalDateTime::make(2024, 5, 8, 9, 0, 1));
}

TEST(StartedClock, ReadsTheGivenTimeAndRunsOnWithTheFrames) {
  const LocalDateTime start = LocalDateTime::make(2019, 12, 31, 23, 59, 59);
  Clock clock = Clock::startingAt(start);
  EXPECT_FALSE(clock.isManual());
  EXPECT_EQ(clock.now(), start);
  // 0.75 is exact in binary, so the sums are too: the first update stays below a full second, the
  // second reaches 1.5 and carries the date over the new year.
  clock.update(0.75f);
  EXPECT_EQ(clock.now(), start) << "a second is shown once it has passed";
  clock.update(0.75f);
  EXPECT_EQ(clock.now(), LocalDateTime::make(2020, 1, 1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(clock.runningSeconds(), 1.5);
}

TEST(EngineClock, IsTheSystemClockUntilOneIsPutThereAndRunsWithTheFrames) {
  Engine engine;
  EXPECT_FALSE(Clock::of(engine).isManual());
  EXPECT_EQ(&Clock::of(engine), &Clock::of(engine)) << "one clock per engine";
  engine.emplace<Clock>(Clock::manual(LocalDateTime::make(2021, 7, 1, 23, 59, 59)));
  // The clock is looked up again after the emplace, and now it is the manual one that the frames
  // below advance.
  Clock& clock = Clock::of(engine);
  EXPECT_TRUE(clock.isManual());
  engine.frame(0.5f);
  engine.frame(0.5f);
  EXPECT_DOUBLE_EQ(clock.runningSeconds(), 1);
  EXPECT_EQ(clock.now(), LocalDateTime::make(2021, 7, 2)) << "the frames carry the calendar into the next day";
  clock.setNow(LocalDateTime::make(2021, 6, 30));
  engine.frame(0.5f);
  EXPECT_EQ(clock.now().day, 30) << "set back, it runs on from there";
  EXPECT_DOUBLE_EQ(clock.runningSeconds(), 1.5) << "the running time never goes back";
}

TEST(SystemClock, ReadsTheLocalCalendar) {
  Clock clock = Clock::system();
  EXPECT_FALSE(clock.isManual());
  std::time_t before = std::time(nullptr);
  LocalDateTime now = clock.now();
  // The second may turn between the two calls around now(), so a match with any second from before
  // to after counts.
  std::time_t after = std::time(nullptr);
  bool matched = false;
  for (std::time_t t = before; t <= after; ++t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    matched |=
        now == LocalDateTime::make(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  }
  EXPECT_TRUE(matched);
  double a = clock.monotonicSeconds();
  // Two readings in a row may be equal, so the source only has to avoid going backwards.
  EXPECT_LE(a, clock.monotonicSeconds());
}

// ---------------------------------------------------------------------------------------
// Device language

TEST(DeviceLanguage, FromLocaleNames) {
  struct Case {
    const char* locale;
    SystemLanguage language;
    const char* code;
  };
  for (Case c : {Case{"de_DE.UTF-8", SystemLanguage::German, "de"},
                 Case{"de_AT@euro", SystemLanguage::German, "de"},
                 Case{"en_US.UTF-8", SystemLanguage::English, "en"},
                 Case{"ru_RU.KOI8-R", SystemLanguage::Russian, "ru"},
                 Case{"es_MX", SystemLanguage::Spanish, "es"},
                 Case{"it-CH", SystemLanguage::Italian, "it"},
                 Case{"zh", SystemLanguage::Chinese, "zh"},
                 Case{"zh.UTF-8", SystemLanguage::Chinese, "zh"},
                 Case{"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "zh"},
                 Case{"zh_SG", SystemLanguage::ChineseSimplified, "zh"},
                 Case{"zh-Hans", SystemLanguage::ChineseSimplified, "zh"},
                 Case{"zh_TW.Big5", SystemLanguage::ChineseTraditional, "zh"},
                 Case{"zh_HK", SystemLanguage::ChineseTraditional, "zh"},
                 Case{"zh-Hant-TW", SystemLanguage::ChineseTraditional, "zh"},
                 Case{"fr_FR.UTF-8", SystemLanguage::Other, "fr"},
                 Case{"pt_BR", SystemLanguage::Other, "pt"},
                 Case{"ast_ES", SystemLanguage::Other, "ast"},
                 Case{"C", SystemLanguage::Unknown, ""},
                 Case{"C.UTF-8", SystemLanguage::Unknown, ""},
                 Case{"POSIX", SystemLanguage::Unknown, ""},
                 Case{"", SystemLanguage::Unknown, ""},
                 Case{"12_34", SystemLanguage::Unknown, ""}}) {
    // The encoding after the dot and the modifier after the @ play no part. For Chinese the region
    // or script picks the variant, and a bare zh stays plain Chinese. A language without an
    // enumerator of its own gives Other but keeps its code, such as fr or the three-letter ast,
    // while C, POSIX and names without letters give Unknown and an empty code.
    DeviceLanguage d = DeviceLanguage::fromLocale(c.locale);
    EXPECT_EQ(d.language(), c.language) << c.locale;
    EXPECT_EQ(d.code(), c.code) << c.locale;
  }
}

// Gives each test an environment with none of the locale variables set, so the settings of the
// machine cannot decide the outcome.
class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : kNames) {
      const char* v = std::getenv(n);
      // An unset variable is stored as nullopt and an empty one as an empty string, so that
      // TearDown can restore either state exactly.
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(n);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      // saved_ was filled in the order of kNames, so the same index fits both.
      if (saved_[i])
        setenv(kNames[i], saved_[i]->c_str(), 1);
      else
        unsetenv(kNames[i]);
    }
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, TheFirstSetOfLcAllLcMessagesLangDecides) {
  EXPECT_EQ(DeviceLanguage::fromEnvironment().language(), SystemLanguage::Unknown);
  // The variables are set from the weakest to the strongest and stay set, so each new answer shows
  // that the later one overrides those before it.
  setenv("LANG", "fr_FR.UTF-8", 1);
  // French counts as a language that was found, so the answer is Other and not Unknown.
  EXPECT_EQ(DeviceLanguage::fromEnvironment().language(), SystemLanguage::Other);
  setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
  EXPECT_EQ(DeviceLanguage::fromEnvironment().language(), SystemLanguage::German);
  setenv("LC_ALL", "", 1);  // empty counts as unset
  EXPECT_EQ(DeviceLanguage::fromEnvironment().language(), SystemLanguage::German);
  setenv("LC_ALL", "it_IT.UTF-8", 1);
  EXPECT_EQ(DeviceLanguage::fromEnvironment().language(), SystemLanguage::Italian);
}

TEST_F(LocaleEnvironment, ACommandLineChoiceWinsUnlessItNamesNoLanguage) {
  setenv("LANG", "ru_RU.UTF-8", 1);
  testing::LogCapture log;
  // An empty choice means that none was made: the environment decides and nothing is logged. A
  // choice that names no language also falls back to the environment, but with one error.
  EXPECT_EQ(DeviceLanguage::choose("").language(), SystemLanguage::Russian);
  EXPECT_EQ(DeviceLanguage::choose("es").language(), SystemLanguage::Spanish);
  EXPECT_EQ(log.count(), 0u);
  EXPECT_EQ(DeviceLanguage::choose("??").language(), SystemLanguage::Russian);
  EXPECT_EQ(log.errors(), 1);
}

TEST(DeviceLanguage, OverridesAcceptNamesCodesAndLocales) {
  for (SystemLanguage l : {SystemLanguage::English, SystemLanguage::Russian, SystemLanguage::German,
                           SystemLanguage::Spanish, SystemLanguage::Italian, SystemLanguage::Chinese,
                           SystemLanguage::ChineseSimplified, SystemLanguage::ChineseTraditional}) {
    // The name of each listed language must parse back to that same language, so names shown by
    // languageName() can be typed as overrides.
    auto parsed = DeviceLanguage::parse(languageName(l));
    ASSERT_TRUE(parsed) << languageName(l);
    EXPECT_EQ(parsed->language(), l);
    EXPECT_EQ(*parsed, DeviceLanguage(l));
  }
  EXPECT_EQ(DeviceLanguage::parse("german")->language(), SystemLanguage::German);
  EXPECT_EQ(DeviceLanguage::parse("ru")->language(), SystemLanguage::Russian);
  EXPECT_EQ(DeviceLanguage::parse("zh_TW.UTF-8")->language(), SystemLanguage::ChineseTraditional);
  EXPECT_EQ(DeviceLanguage::parse("fr")->code(), "fr");
  // Other and Unknown are names of enumerators but not of languages, so they are turned down like
  // any unknown word.
  for (const char* bad : {"", "C", "klingon", "Other", "Unknown", "1"}) EXPECT_FALSE(DeviceLanguage::parse(bad)) << bad;
}

}  // namespace
}  // namespace rf
