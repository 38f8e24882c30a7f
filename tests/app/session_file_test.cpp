#include "app/session_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rf {
namespace {

TEST(SessionFile, NamesTheLevelAsWrittenOrNothing) {
  struct Case {
    std::string text;
    std::optional<int64_t> level;
  };
  const Case cases[] = {
      {R"({"level":3})", 3},
      {R"({"level":-2})", -2},
      // Beyond the int range the level is kept as written, so it is never taken for
      // another level that happens to exist.
      {R"({"level":99999999999})", 99999999999},
      {R"({"level":18446744073709551615})", std::numeric_limits<int64_t>::max()},
      {R"({"level":2.5})", std::nullopt},
      {R"({"level":"3"})", std::nullopt},
      {R"({"lvl":3})", std::nullopt},
      {R"([3])", std::nullopt},
      {R"({"level":3)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readSessionLevel(c.text), c.level) << c.text;
}

}  // namespace
}  // namespace rf
