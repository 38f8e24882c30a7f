#include <gtest/gtest.h>

#include <ostream>

#include "app/options.h"

namespace rf {
namespace {

TEST(Options, ParsesAHeadlessDismount) {
  auto r = parseOptions({"--headless", "--level", "3", "--doll", "0", "--power", "0.75", "--seed", "9",
                         "--props", "0=2,1=-1", "--bonus", "take", "--eject-at", "1.5", "--no-save"});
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

TEST(Options, TheNetworkSwitchesOverrideTheSystem) {
  EXPECT_FALSE(parseOptions({}).options.online.has_value()) << "the system answers by default";
  EXPECT_EQ(parseOptions({"--offline"}).options.online, false);
  EXPECT_EQ(parseOptions({"--online"}).options.online, true);
  EXPECT_EQ(parseOptions({"--offline", "--online"}).options.online, true) << "the last one wins";
}

struct Bad {
  std::vector<std::string> args;
  std::string error;
};

void PrintTo(const Bad& b, std::ostream* os) {
  for (auto& a : b.args) *os << a << ' ';
}

class BadOptions : public ::testing::TestWithParam<Bad> {};

TEST_P(BadOptions, AreRefusedWithAClearMessage) {
  auto r = parseOptions(GetParam().args);
  EXPECT_EQ(r.error, GetParam().error);
}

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
                      Bad{{"--fly"}, "unknown option '--fly'"}));

}  // namespace
}  // namespace rf
