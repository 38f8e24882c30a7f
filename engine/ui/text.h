#pragma once
// Text helpers that need no font: UTF-8, the choice of font per string, line breaking.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rf::ui {

/// DejaVu covers Latin, Cyrillic and Greek; WenQuanYi Micro Hei covers Chinese.
enum class FontFamily { Latin, Cjk };

/// Invalid bytes decode to U+FFFD, one per byte.
std::u32string decodeUtf8(std::string_view utf8);
std::string encodeUtf8(std::u32string_view text);
/// Code points in the string.
size_t utf8Length(std::string_view utf8);
/// The first `codePoints` code points of the string.
std::string utf8Prefix(std::string_view utf8, size_t codePoints);

/// Han ideographs, CJK punctuation, kana, hangul and full-width forms.
bool isCjk(char32_t c);
/// Cjk as soon as the string holds one CJK code point (the CJK font has Latin too).
FontFamily fontFamilyFor(std::string_view utf8);

using MeasureText = std::function<float(std::string_view utf8)>;

/// Splits at new lines and, when `maxWidth` > 0, wherever a line would grow wider than
/// it: after spaces, around CJK characters, and inside a word that alone is too wide.
/// Spaces at a break are dropped.
std::vector<std::string> wrapText(std::string_view utf8, float maxWidth, const MeasureText& measure);

}  // namespace rf::ui
