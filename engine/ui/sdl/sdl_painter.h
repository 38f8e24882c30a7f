#pragma once
// Draws widget trees with SDL2's 2D renderer: shapes as triangle geometry with a soft
// one-pixel edge, sprites and text as textures.

#include <set>
#include <string>
#include <vector>

#include "engine/ui/painter.h"
#include "engine/ui/ui_root.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Color;

namespace rf::ui {

class TextRenderer;
class TextureProvider;

class SdlPainter : public Painter {
 public:
  /// `sprites` may be null (images then draw nothing).
  SdlPainter(SDL_Renderer* renderer, TextRenderer& text, TextureProvider* sprites);

  void setSprites(TextureProvider* sprites) { sprites_ = sprites; }
  /// Starts drawing for a window fit; everything is mapped through it to pixels.
  void begin(const ScreenFit& fit);
  /// Ends the frame: frees text that was not drawn lately.
  void end();

  /// Draws the whole interface: begin, the tree, end.
  void draw(UiRoot& ui);
  /// Fills the bars around the reference area.
  void fillLetterbox(Color c);

  void fillRoundedRect(const Rect& r, float radius, Color c) override;
  void strokeRoundedRect(const Rect& r, float radius, float width, Color c) override;
  void fillPolygon(const std::vector<Vec2>& points, Color c) override;
  void drawSprite(const SpriteDraw& sprite) override;
  void drawText(std::string_view utf8, const Rect& box, const TextStyle& style, Color c) override;
  Vec2 measureText(std::string_view utf8, float size, bool bold) override;

  /// How `drawText` sets a text in a box: its lines and the size they are set at.
  struct TextFit {
    std::vector<std::string> lines;
    float size = 0;
  };
  /// Needs the transform of a drawing pass (between `begin` and its end, or after `begin`).
  TextFit fitText(std::string_view utf8, const Rect& box, const TextStyle& style);
  void pushClip(const Rect& r) override;
  void popClip() override;

 private:
  Affine toPixels() const { return fit_.referenceToWindow() * transform_; }
  void fillConvexPixels(const std::vector<Vec2>& px, Color c);
  void ringPixels(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, Color c);
  void fillRows(const std::vector<SDL_FRect>& rows, SDL_Color c);
  /// Draws the texture region `src` onto the local rectangle, tinted.
  void drawTexture(SDL_Texture* tex, const SDL_Rect* src, const Rect& local, Color c);
  void applyClip();

  SDL_Renderer* renderer_;
  TextRenderer& text_;
  TextureProvider* sprites_;
  ScreenFit fit_;
  std::vector<Rect> clips_;  // pixel rectangles
  /// The renderer rasterises on the CPU: solid insides go as rows of pixels.
  bool fillsBySpans_ = false;
  std::set<std::string, std::less<>> missing_;
};

}  // namespace rf::ui
