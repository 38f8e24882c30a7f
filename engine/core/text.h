#pragma once
// Small text helpers for the stored "a:b-c:d" formats and line-based inputs.

#include <string>
#include <string_view>
#include <vector>

namespace rf {

/// `s` without leading and trailing white space (space, tab, CR, LF, FF, VT).
inline std::string_view trim(std::string_view s) {
  constexpr std::string_view ws = " \t\r\n\f\v";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

/// The parts between the separators; an empty text is one empty part, and every
/// separator yields one more part, so split and join round-trip.
inline std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

/// `s` made safe to echo in one log or error line: a byte that is not printable ASCII
/// written as \xNN, cut to at most `maxChars` characters with "..." when it was cut.
inline std::string echoable(std::string_view s, size_t maxChars = 80) {
  constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::string piece;
    if (c == '\\') {
      piece = "\\\\";
    } else if (c >= 0x20 && c < 0x7f) {
      piece = static_cast<char>(c);
    } else {
      piece = {'\\', 'x', hex[c >> 4], hex[c & 15]};
    }
    if (out.size() + piece.size() > maxChars) return out + "...";
    out += piece;
  }
  return out;
}

inline std::string join(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

}  // namespace rf
