#pragma once
// Text through SDL2_ttf: DejaVu Sans for Latin and Cyrillic, WenQuanYi Micro Hei for
// Chinese, chosen per string. Each line is rendered once in white into a texture kept
// while it is in use; colour comes from modulating that texture when it is drawn.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "engine/ui/text.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace rf::ui {

struct FontPaths {
  std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  std::string cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
};

class TextRenderer {
 public:
  struct Line {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };

  explicit TextRenderer(SDL_Renderer* renderer, FontPaths paths = {});
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  /// One line of text as a white texture; with `outlinePixels` > 0 the outline's texture
  /// instead, larger by that much on every side. nullptr when it cannot be drawn.
  const Line* line(std::string_view utf8, int pixelSize, bool bold, int outlinePixels = 0);
  /// Width in pixels of one line.
  int width(std::string_view utf8, int pixelSize, bool bold);
  /// Height of one rendered line and the distance between lines, in pixels.
  int lineHeight(FontFamily family, int pixelSize, bool bold);
  int lineSkip(FontFamily family, int pixelSize, bool bold);

  /// Frees the textures not used for a while; call once per drawn frame.
  void endFrame();
  size_t cachedLines() const { return lines_.size(); }

 private:
  struct Entry {
    Line line;
    uint64_t lastUsed = 0;
  };
  TTF_Font* font(FontFamily family, bool bold, int pixelSize, int outline);

  SDL_Renderer* renderer_;
  FontPaths paths_;
  bool ttfReady_ = false;
  uint64_t frame_ = 0;
  std::map<std::tuple<int, bool, int, int>, TTF_Font*> fonts_;
  std::map<std::tuple<int, bool>, bool> failedFonts_;
  std::unordered_map<std::string, Entry> lines_;
};

}  // namespace rf::ui
