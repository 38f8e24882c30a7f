/*
 * Turns strings into white textures and keeps them in a cache keyed by font family, weight, size,
 * outline and text. On a miss, `line` gets a font from `font`, renders a surface and uploads it;
 * the measuring methods use the same open fonts but make no textures. Hits and new entries are
 * stamped with the frame counter, which `endFrame` advances before it drops stale lines. Fonts
 * stay open until the destructor.
 */
#include "engine/ui/sdl/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"

namespace rf::ui {
namespace {
// Lines unused for this many frames are freed; past kMaxLines the oldest go first (a
// counting score makes a new string every frame).
constexpr uint64_t kKeepFrames = 90;
constexpr size_t kMaxLines = 1500;
constexpr int kMaxPixelSize = 512;
}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, FontPaths paths) : renderer_(renderer), paths_(std::move(paths)) {
  if (TTF_Init() != 0) {
    log::error("ui: the font library does not start: {}", TTF_GetError());
    return;
  }
  ttfReady_ = true;
}

TextRenderer::~TextRenderer() {
  // Textures belong to the renderer, so it must outlive this object. Fonts have to be closed
  // before the library shuts down.
  for (auto& [key, e] : lines_) SDL_DestroyTexture(e.line.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextRenderer::font(FontFamily family, bool bold, int pixelSize, int outline) {
  if (!ttfReady_) return nullptr;
  // Clamping comes before the key is built, so sizes 600 and 512 share one open font.
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  auto key = std::make_tuple(static_cast<int>(family), bold, pixelSize, outline);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // Failure is kept per family and weight, not per size: after one failed open, no further size of
  // that pair is tried or logged.
  auto failKey = std::make_tuple(static_cast<int>(family), bold);
  if (failedFonts_.count(failKey)) return nullptr;
  const std::string& path = family == FontFamily::Cjk ? paths_.cjk : bold ? paths_.bold : paths_.regular;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) {
    log::error("ui: cannot open font {}: {}", path, TTF_GetError());
    failedFonts_[failKey] = true;
    return nullptr;
  }
  // The CJK face has no bold cut; let FreeType embolden it.
  if (family == FontFamily::Cjk && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  // The outline is a setting of the font object itself, which is why it is part of the key.
  if (outline > 0) TTF_SetFontOutline(f, outline);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

const TextRenderer::Line* TextRenderer::line(std::string_view utf8, int pixelSize, bool bold, int outlinePixels) {
  if (utf8.empty()) return nullptr;
  FontFamily family = fontFamilyFor(utf8);
  std::string key;
  key.reserve(utf8.size() + 24);
  key += std::to_string(static_cast<int>(family));
  key += bold ? 'b' : 'r';
  key += std::to_string(pixelSize);
  key += '/';
  key += std::to_string(outlinePixels);
  // Bold at size 12 with outline 2 gives "b12/2|" after the family number. The text goes last, so
  // separators inside it cannot confuse two keys.
  key += '|';
  key += utf8;
  if (auto it = lines_.find(key); it != lines_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.line;
  }
  TTF_Font* f = font(family, bold, pixelSize, outlinePixels);
  if (!f) return nullptr;
  // A string_view need not end in a zero byte, which SDL_ttf requires.
  std::string text(utf8);
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) {
    log::error("ui: cannot draw text '{}': {}", text, TTF_GetError());
    return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
  Line l{tex, s->w, s->h};
  SDL_FreeSurface(s);
  if (!tex) {
    log::error("ui: cannot make a texture for text '{}': {}", text, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  auto [it, ok] = lines_.emplace(std::move(key), Entry{l, frame_});
  // Map nodes do not move on a rehash, so the pointer holds until `endFrame` erases the entry.
  return &it->second.line;
}

int TextRenderer::width(std::string_view utf8, int pixelSize, bool bold) {
  if (utf8.empty()) return 0;
  TTF_Font* f = font(fontFamilyFor(utf8), bold, pixelSize, 0);
  if (!f) return 0;
  int w = 0, h = 0;
  std::string text(utf8);
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

int TextRenderer::lineHeight(FontFamily family, int pixelSize, bool bold) {
  TTF_Font* f = font(family, bold, pixelSize, 0);
  // Without a font the pixel size stands in, so layout still gets a usable height.
  return f ? TTF_FontHeight(f) : pixelSize;
}

int TextRenderer::lineSkip(FontFamily family, int pixelSize, bool bold) {
  TTF_Font* f = font(family, bold, pixelSize, 0);
  return f ? TTF_FontLineSkip(f) : pixelSize;
}

void TextRenderer::endFrame() {
  ++frame_;
  for (auto it = lines_.begin(); it != lines_.end();) {
    // A line last used in frame 10 survives through frame 100 and goes at 101.
    if (it->second.lastUsed + kKeepFrames < frame_) {
      SDL_DestroyTexture(it->second.line.texture);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
  if (lines_.size() <= kMaxLines) return;
  std::vector<std::pair<uint64_t, const std::string*>> byAge;
  byAge.reserve(lines_.size());
  for (auto& [k, e] : lines_) byAge.emplace_back(e.lastUsed, &k);
  std::sort(byAge.begin(), byAge.end());
  // Cuts to half the limit, so the sort is not repeated every frame: of 1600 lines, 850 go and 750
  // stay.
  size_t drop = lines_.size() - kMaxLines / 2;
  // Keys are copied because `byAge` points at strings inside the nodes being erased.
  std::vector<std::string> keys;
  for (size_t i = 0; i < drop; ++i) keys.push_back(*byAge[i].second);
  for (auto& k : keys) {
    auto it = lines_.find(k);
    SDL_DestroyTexture(it->second.line.texture);
    lines_.erase(it);
  }
}

}  // namespace rf::ui
