// UTF-8 handling, the font chosen per string, and line breaking.

#include <gtest/gtest.h>

#include "engine/ui/text.h"

namespace rf::ui {
namespace {

// Checks decoding, encoding and cutting of UTF-8 by code point, the font family picked for a
// string, and where text wraps. The tests share no state. The wrap cases form one table run by a
// parameterised test, which measures with a made-up font of fixed width so each break can be
// worked out by hand.
TEST(Utf8, RoundTripsEveryScriptWeShow) {
  for (const char* s : {"Dismount", "Держись", "翻滚吧", "Ünïcødé ✓", "𝄞 clef", ""}) {
    std::u32string d = decodeUtf8(s);
    EXPECT_EQ(encodeUtf8(d), s);
  }
  EXPECT_EQ(utf8Length("Привет"), 6u);
  EXPECT_EQ(utf8Length("你好"), 2u);
  EXPECT_EQ(utf8Prefix("Привет", 3), "При");
}

// Each bad byte gives its own U+FFFD, not one per broken sequence: E4 BD cut short by a letter
// gives two, then the letter survives. The literals are split because a following "a" or "b" is a
// hex digit and would join the escape.
TEST(Utf8, BrokenBytesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"a\xFF"
       "b",
       U"a\uFFFDb"},
      {"\xD0", U"\uFFFD"},                      // cut off mid character
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong slash
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xE4\xBD"
       "a",
       U"\uFFFD\uFFFDa"},
  };
  for (auto& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

// One ideograph or full-width bracket is enough to switch the whole string. Cyrillic stays with
// the Latin family, and so does the empty string.
TEST(FontChoice, ChineseAnywhereInTheStringPicksTheCjkFont) {
  struct Case {
    const char* s;
    FontFamily f;
  } cases[] = {
      {"Score: 1200", FontFamily::Latin}, {"Счёт: 1200", FontFamily::Latin}, {"得分: 1200", FontFamily::Cjk},
      {"Best 最佳", FontFamily::Cjk},     {"（全角）", FontFamily::Cjk},     {"", FontFamily::Latin},
  };
  for (auto& c : cases) EXPECT_EQ(fontFamilyFor(c.s), c.f) << c.s;
}

// Ten units per code point makes the expected breaks easy to read.
float mono(std::string_view s) { return 10.0f * static_cast<float>(utf8Length(s)); }

struct WrapCase {
  const char* what;
  const char* text;
  float width;
  std::vector<std::string> lines;
};

class Wrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, BreaksWhereTheLineIsFull) {
  const WrapCase& c = GetParam();
  EXPECT_EQ(wrapText(c.text, c.width, mono), c.lines) << c.what;
  for (auto& l : wrapText(c.text, c.width, mono)) {
    // A line of one code point cannot be broken further, so it is exempt from the limit, and width
    // 0 means there is no limit.
    if (c.width > 0 && utf8Length(l) > 1) {
      EXPECT_LE(mono(l), c.width) << c.what << ": " << l;
    }
  }
}

// At width 90 a line holds nine code points: "one two" takes 70, adding " three" would make 130,
// and "three four" is 100, so both break. "Go 出发" is exactly 50 and still fits at width 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    ::testing::Values(WrapCase{"fits", "hello world", 200, {"hello world"}},
                      WrapCase{"at a space", "hello world again", 100, {"hello", "world", "again"}},
                      WrapCase{"two words a line", "one two three four", 90, {"one two", "three", "four"}},
                      WrapCase{"no leading spaces", "aaaa   bbbb", 50, {"aaaa", "bbbb"}},
                      WrapCase{"a word too long", "abcdefghij xy", 40, {"abcd", "efgh", "ij", "xy"}},
                      WrapCase{"new lines kept", "top\n\nbottom", 200, {"top", "", "bottom"}},
                      WrapCase{"chinese breaks anywhere", "按住开始翻滚吧", 30, {"按住开", "始翻滚", "吧"}},
                      WrapCase{"mixed", "Go 出发 now", 50, {"Go 出发", "now"}},
                      WrapCase{"mixed, between ideographs", "Go 出发 now", 40, {"Go 出", "发", "now"}},
                      WrapCase{"no width, no wrapping", "a b c\nd", 0, {"a b c", "d"}}));

}  // namespace
}  // namespace rf::ui
