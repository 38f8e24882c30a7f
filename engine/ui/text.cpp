/*
 * Turns UTF-8 into code points and back, picks a font family by scanning for CJK, and breaks text
 * into lines against a caller-supplied width function. Counting, cutting and wrapping work on
 * decoded code points, so they cannot split a multi-byte character. wrapText cuts at new lines,
 * then wrapParagraph splits each paragraph into tokens and fills lines greedily, encoding each
 * finished line again. No state is kept between calls.
 */
#include "engine/ui/text.h"

namespace rf::ui {

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b0 = static_cast<unsigned char>(s[i]);
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    // A sequence cut off by the end of the string fails here before its missing bytes are read. E2
    // 82 at the end gives two U+FFFD: one for E2, one for the stray 82.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are as bad as broken bytes.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Advancing one byte, not the whole sequence, lets a valid character right after a broken
      // lead byte still decode. The overlong pair C0 80 therefore yields two replacements.
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // These bytes are U+FFFD, for values above the Unicode range.
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

size_t utf8Length(std::string_view utf8) { return decodeUtf8(utf8).size(); }

std::string utf8Prefix(std::string_view utf8, size_t codePoints) {
  // Goes through decoding even when nothing is cut, so invalid bytes come back as three-byte
  // U+FFFD and the result can be longer in bytes than the input.
  std::u32string d = decodeUtf8(utf8);
  if (d.size() > codePoints) d.resize(codePoints);
  return encodeUtf8(d);
}

bool isCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
         (c >= 0x3000 && c <= 0x30FF) ||  // CJK punctuation, hiragana, katakana
         (c >= 0x3100 && c <= 0x31FF) ||  // bopomofo and friends
         (c >= 0x3400 && c <= 0x4DBF) ||  // extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
         (c >= 0x20000 && c <= 0x2FA1F);  // supplementary ideographs
}

FontFamily fontFamilyFor(std::string_view utf8) {
  for (char32_t c : decodeUtf8(utf8))
    if (isCjk(c)) return FontFamily::Cjk;
  return FontFamily::Latin;
}

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

std::u32string trimTrailingSpaces(std::u32string s) {
  while (!s.empty() && isSpace(s.back())) s.pop_back();
  return s;
}

// A token is a word with its trailing spaces, or one CJK character.
std::vector<std::u32string> tokens(const std::u32string& para) {
  std::vector<std::u32string> out;
  std::u32string cur;
  bool inSpaces = false;
  for (char32_t c : para) {
    // U+3000 lies inside the isCjk ranges too; the space test keeps it a breakable, trimmable
    // space.
    if (isCjk(c) && !isSpace(c)) {
      if (!cur.empty()) out.push_back(std::move(cur));
      cur.clear();
      out.push_back(std::u32string(1, c));
      inSpaces = false;
    } else if (isSpace(c)) {
      cur.push_back(c);
      inSpaces = true;
    } else {
      // A word ends where the next one starts, not at its first space: "ab  cd" gives "ab  " and
      // "cd".
      if (inSpaces && !cur.empty()) {
        out.push_back(std::move(cur));
        cur.clear();
      }
      cur.push_back(c);
      inSpaces = false;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// With one unit per character and maxWidth 3, "ab cdefg" becomes "ab", "cde", "fg". The long word
// starts on a fresh line and is then cut by character; its tail stays in `line`, so later tokens
// can join it.
void wrapParagraph(const std::u32string& para, float maxWidth, const MeasureText& measure,
                   std::vector<std::string>& lines) {
  // Measures the same trimmed string that flush stores, so trailing spaces cannot push a word to
  // the next line.
  auto width = [&](const std::u32string& s) { return measure(encodeUtf8(trimTrailingSpaces(s))); };
  std::u32string line;
  auto flush = [&] {
    lines.push_back(encodeUtf8(trimTrailingSpaces(line)));
    line.clear();
  };
  for (std::u32string tok : tokens(para)) {
    if (line.empty()) {
      // Leading spaces survive on the paragraph's first line, while `lines` is still empty, which
      // keeps its indentation.
      size_t lead = 0;  // spaces never start a wrapped line
      while (lead < tok.size() && isSpace(tok[lead]) && !lines.empty()) ++lead;
      tok.erase(0, lead);
      if (tok.empty()) continue;
    }
    std::u32string candidate = line + tok;
    if (width(candidate) <= maxWidth) {
      line = std::move(candidate);
      continue;
    }
    if (!line.empty()) {
      flush();
      size_t lead = 0;
      while (lead < tok.size() && isSpace(tok[lead])) ++lead;
      tok.erase(0, lead);
      if (tok.empty()) continue;
      if (width(tok) <= maxWidth) {
        line = std::move(tok);
        continue;
      }
    }
    // A word wider than the whole line: break it between characters.
    for (char32_t c : tok) {
      std::u32string next = line + c;
      // A line takes at least one character even if that character is wider than maxWidth;
      // otherwise flush would emit empty lines.
      if (!line.empty() && !isSpace(c) && width(next) > maxWidth) {
        flush();
        next = std::u32string(1, c);
      }
      line = std::move(next);
    }
  }
  // An empty paragraph still yields one empty line, so blank lines in the text are kept.
  if (!line.empty() || lines.empty()) flush();
}

}  // namespace

std::vector<std::string> wrapText(std::string_view utf8, float maxWidth, const MeasureText& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = utf8.find('\n', start);
    std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (maxWidth <= 0) {
      // Without wrapping the bytes are copied as they are: trailing spaces stay and invalid UTF-8
      // is not replaced.
      lines.emplace_back(para);
    } else {
      // Each paragraph gets its own vector because wrapParagraph reads an empty one as "first line
      // of the paragraph".
      std::vector<std::string> paraLines;
      wrapParagraph(decodeUtf8(para), maxWidth, measure, paraLines);
      lines.insert(lines.end(), paraLines.begin(), paraLines.end());
    }
    if (nl == std::string_view::npos) break;
    // May equal the size after a final new line; substr then gives an empty paragraph, so "a\n"
    // makes two lines.
    start = nl + 1;
  }
  return lines;
}

}  // namespace rf::ui
