/*
 * Checks how command line arguments turn into option values or an error text, calling parseOptions
 * directly without starting the program. A successful parse leaves the error empty, which is
 * asserted before values behind an optional are read. Refusals form a table with one test per row,
 * each compared with its full message. The last two tests cover the other side of that table:
 * unusual spellings and edge values that must be accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "app/options.h"
#include "engine/core/text.h"

namespace rf {
namespace {

TEST(Options, ParsesAHeadlessDismount) {
  // The --props list holds SLOT=PROP pairs split at commas, so "0=2,1=-1" gives slot 0 prop 2 and
  // slot 1 prop -1.
  auto r = parseOptions({"--headless", "--level", "3", "--doll", "0", "--power", "0.75", "--seed", "9", "--props",
                         "0=2,1=-1", "--bonus", "take", "--eject-at", "1.5", "--no-save"});
  // Stops the test here on an error, because the lines below dereference optionals that a failed
  // parse may leave empty.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.level, 3);
  EXPECT_EQ(r.options.doll, 0);
  EXPECT_FLOAT_EQ(*r.options.power, 0.75f);
  EXPECT_EQ(r.options.seed, 9u);
  EXPECT_EQ(r.options.props, (std::map<int, int>{{0, 2}, {1, -1}}));
  EXPECT_EQ(r.options.bonus, "take");
  EXPECT_FLOAT_EQ(*r.options.ejectAt, 1.5f);
  EXPECT_TRUE(r.options.noSave);
  EXPECT_FALSE(parseOptions({"--headless", "--level", "3"}).options.noSave) << "saving is the default";
}

TEST(Options, ParsesABatchAndARenderer) {
  auto r = parseOptions({"--headless", "--batch", "-", "--jobs", "3", "--data-dir", "d"});
  ASSERT_EQ(r.error, "");
  // A lone dash is accepted as the value of --batch, where it stands for standard input, and is
  // not taken for an option.
  EXPECT_EQ(r.options.batch, "-");
  EXPECT_EQ(r.options.jobs, 3);
  EXPECT_FALSE(parseOptions({"--headless", "--batch", "f"}).options.jobs.has_value()) << "one job per core by default";
  EXPECT_EQ(parseOptions({"--renderer", "software"}).options.renderer, "software");
  EXPECT_EQ(parseOptions({}).options.renderer, "") << "chosen for the machine by default";
}

TEST(Options, TheNetworkSwitchesOverrideTheSystem) {
  EXPECT_FALSE(parseOptions({}).options.online.has_value()) << "the system answers by default";
  // An empty optional is not equal to false, so this tells --offline apart from no switch at all.
  EXPECT_EQ(parseOptions({"--offline"}).options.online, false);
  EXPECT_EQ(parseOptions({"--online"}).options.online, true);
  // Repeating is fine for these switches, unlike a slot named twice in --props, which is refused.
  EXPECT_EQ(parseOptions({"--offline", "--online"}).options.online, true) << "the last one wins";
}

// The error is the whole expected message, not a part of it.
struct Bad {
  std::vector<std::string> args;
  std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Bad. The
// rows include raw control bytes and an argument of 5001 characters, hence echoable with a limit
// of 24.
void PrintTo(const Bad& b, std::ostream* os) {
  for (auto& a : b.args) *os << echoable(a, 24) << ' ';
}

// Ends just before the echoed value; each clock row appends its own in quotes.
const std::string kClockError = "--clock needs a local time YYYY-MM-DDTHH:MM:SS from 1970 on, got ";

class BadOptions : public ::testing::TestWithParam<Bad> {};

TEST_P(BadOptions, AreRefusedWithAClearMessage) {
  auto r = parseOptions(GetParam().args);
  EXPECT_EQ(r.error, GetParam().error);
}

// 1e-400 is too small for a double and 1e-50 for a float, so either would silently become 0. "-0"
// passes a plain range check, since it equals 0. -2147483648 still fits a 32-bit int, so it is
// refused as an id below -1, not as an overflow. "+024-01-01T10:00:00" has the right length but a
// sign where a digit belongs. Jobs 0 and 257 lie just outside 1 to 256. An option at the end of
// the line without its value is reported as '' or with a message of its own. The 5001 characters
// are echoed as 80 and three dots.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    ::testing::Values(Bad{{"--power", "1.5"}, "--power needs a number from 0 to 1, got '1.5'"},
                      Bad{{"--power", "nan"}, "--power needs a number from 0 to 1, got 'nan'"},
                      Bad{{"--level", "3x"}, "--level needs an integer id, got '3x'"},
                      Bad{{"--seed", "-1"}, "--seed needs a whole number >= 0, got '-1'"},
                      Bad{{"--doll"}, "--doll needs an integer id, got ''"},
                      Bad{{"--bonus", "maybe"}, "--bonus needs 'decline' or 'take', got 'maybe'"},
                      Bad{{"--props", "0=2,x"}, "--props: 'x' is not SLOT=PROP"},
                      Bad{{"--window", "10x10"}, "--window needs WxH with sides from 100 to 8192, got '10x10'"},
                      Bad{{"--fly"}, "unknown option '--fly'"},
                      Bad{{"--bonus"}, "--bonus needs 'decline' or 'take', got ''"},
                      // Only plain decimals: strtod's other spellings are refused.
                      Bad{{"--power", "-0"}, "--power needs a number from 0 to 1, got '-0'"},
                      Bad{{"--power", "0x1p-1"}, "--power needs a number from 0 to 1, got '0x1p-1'"},
                      Bad{{"--power", " 0.5"}, "--power needs a number from 0 to 1, got ' 0.5'"},
                      Bad{{"--power", "1e-400"}, "--power needs a number from 0 to 1, got '1e-400'"},
                      Bad{{"--power", "1e-50"}, "--power needs a number from 0 to 1, got '1e-50'"},
                      Bad{{"--power", "."}, "--power needs a number from 0 to 1, got '.'"},
                      Bad{{"--eject-at", "-0"}, "--eject-at needs seconds >= 0, got '-0'"},
                      Bad{{"--vehicle", "-5"}, "--vehicle needs an id >= 0, or -1 for none, got '-5'"},
                      Bad{{"--kit", "-2147483648"}, "--kit needs an id >= 0, or -1 for none, got '-2147483648'"},
                      Bad{{"--props", "0=1,0=2"}, "--props: slot 0 is given twice"},
                      // A clock must be a real local time in exactly one spelling.
                      Bad{{"--clock", "2024-02-30T10:00:00"}, kClockError + "'2024-02-30T10:00:00'"},
                      Bad{{"--clock", "2023-02-29T10:00:00"}, kClockError + "'2023-02-29T10:00:00'"},
                      Bad{{"--clock", "2024-01-01T24:00:00"}, kClockError + "'2024-01-01T24:00:00'"},
                      Bad{{"--clock", "2024-13-01T10:00:00"}, kClockError + "'2024-13-01T10:00:00'"},
                      Bad{{"--clock", "2024-1-01T10:00:00"}, kClockError + "'2024-1-01T10:00:00'"},
                      Bad{{"--clock", "2024-01-01 10:00:00"}, kClockError + "'2024-01-01 10:00:00'"},
                      Bad{{"--clock", "2024-01-01T10:00:00Z"}, kClockError + "'2024-01-01T10:00:00Z'"},
                      Bad{{"--clock", "+024-01-01T10:00:00"}, kClockError + "'+024-01-01T10:00:00'"},
                      Bad{{"--clock", "1969-12-31T23:59:59"}, kClockError + "'1969-12-31T23:59:59'"},
                      Bad{{"--clock"}, kClockError + "''"},
                      Bad{{"--batch"}, "--batch needs a file, or - for standard input"},
                      Bad{{"--jobs", "0"}, "--jobs needs a number of threads from 1 to 256, got '0'"},
                      Bad{{"--jobs", "257"}, "--jobs needs a number of threads from 1 to 256, got '257'"},
                      Bad{{"--jobs", "two"}, "--jobs needs a number of threads from 1 to 256, got 'two'"},
                      Bad{{"--renderer"}, "--renderer needs a render driver's name"},
                      // What is echoed back is cut short and shows raw bytes escaped.
                      Bad{{"--level", "\x1b[2J\xff"}, "--level needs an integer id, got '\\x1b[2J\\xff'"},
                      Bad{{"--level", std::string(5000, '7') + "x"},
                          "--level needs an integer id, got '" + std::string(80, '7') + "...'"}));

TEST(Options, TheClockStartsAtARealLocalTime) {
  EXPECT_FALSE(parseOptions({}).options.clock.has_value()) << "the system clock by default";
  struct Case {
    std::string text;
    ClockStart expected;
  };
  // 2024 is a leap year as a multiple of 4, and 2000 because it divides by 400 although it also
  // divides by 100. "08" would trip a reader that takes a leading zero for octal. The last case is
  // the earliest time accepted, one second after the 1969 row refused above.
  for (const Case& c : {Case{"2024-02-29T23:59:59", {2024, 2, 29, 23, 59, 59}},
                        Case{"2000-02-29T00:00:00", {2000, 2, 29, 0, 0, 0}},
                        Case{"2017-12-19T08:05:01", {2017, 12, 19, 8, 5, 1}},
                        Case{"1970-01-01T00:00:00", {1970, 1, 1, 0, 0, 0}}}) {
    auto r = parseOptions({"--clock", c.text});
    ASSERT_EQ(r.error, "") << c.text;
    EXPECT_EQ(r.options.clock, c.expected) << c.text;
  }
  EXPECT_NE(parseOptions({"--clock", "1900-02-29T00:00:00"}).error, "") << "1900 is no leap year";
}

TEST(Options, TakesPlainDecimalsAndNoneIds) {
  struct Case {
    std::string power;
    float expected;
  };
  // Digits may be missing on one side of the point, though a lone "." is refused, and the exponent
  // letter may be in either case: 5e-1 is 5 times 0.1, or 0.5.
  for (const Case& c : {Case{"0", 0.f}, Case{"1", 1.f}, Case{"0.5", .5f}, Case{".25", .25f}, Case{"1.", 1.f},
                        Case{"5e-1", .5f}, Case{"1E0", 1.f}}) {
    auto r = parseOptions({"--power", c.power});
    ASSERT_EQ(r.error, "") << c.power;
    EXPECT_FLOAT_EQ(*r.options.power, c.expected) << c.power;
    // Negative zero compares equal to 0, so the check above would let it through; only the sign
    // bit shows it.
    EXPECT_FALSE(std::signbit(*r.options.power)) << c.power;
  }
  // -1 must be read as the value meaning none, although it starts with a dash like an option.
  // Lower ids are refused in the table above.
  auto r = parseOptions({"--vehicle", "-1", "--kit", "-1", "--bonus", "take"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.vehicle, -1);
  EXPECT_EQ(r.options.kit, -1);
}

}  // namespace
}  // namespace rf
