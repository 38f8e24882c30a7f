/*
 * Checks the text helpers by value: split and join undo each other, trimming touches the ends
 * alone, and raw bytes become printable text with a length cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/text.h"

namespace rf {
namespace {

TEST(Text, SplitKeepsEveryPartAndJoinPutsThemBack) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> parts;
  };
  const Case cases[] = {
      {"", {""}}, {"0:0", {"0:0"}}, {"0:1-3:50", {"0:1", "3:50"}}, {"a--b", {"a", "", "b"}}, {"-a-", {"", "a", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto parts = split(c.text, '-');
    EXPECT_EQ(parts, c.parts);
    EXPECT_EQ(join(std::vector<std::string>(parts.begin(), parts.end()), '-'), c.text);
  }
}

TEST(Text, TrimTakesOffWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trim(" 0:0"), "0:0");
  EXPECT_EQ(trim("\t 3 : 88 \r\n"), "3 : 88");
  EXPECT_EQ(trim(" \f\v "), "");
  EXPECT_EQ(trim(""), "");
}

TEST(Text, EchoableEscapesRawBytesAndCutsLongText) {
  EXPECT_EQ(echoable("level 3"), "level 3");
  // The length is passed because the literal holds a NUL, where a plain C string would end: a,
  // NUL, b, ESC, [, 0xff, backslash, newline make 8 bytes.
  EXPECT_EQ(echoable(std::string("a\0b\x1b[\xff\\\n", 8)), "a\\x00b\\x1b[\\xff\\\\\\x0a");
  EXPECT_EQ(echoable(std::string(2'000'000, 'x')), std::string(80, 'x') + "...");
  EXPECT_EQ(echoable("abcdef", 3), "abc...");
}

}  // namespace
}  // namespace rf
