/*
 * Draws the game's fixed sprites out of simple vector shapes, in code. One small function per
 * picture paints on a SpritePen in pixel coordinates with y running down, later shapes covering
 * earlier ones. The kDrawings table ties each sprite name to a canvas size and its function, and
 * registerSpriteRecipes hands those rows to the factory as recipes. The coordinates are absolute,
 * so a size in the table and the numbers in its drawing have to change together.
 */
#include "game/presentation/presentation_parts.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine/render/sdl/geometry_batch.h"
#include "engine/render/sdl/sprite_factory.h"
#include "engine/render/sdl/sprite_pen.h"
#include "game/presentation/palette.h"
#include "game/presentation/sprite_names.h"

namespace rf::presentation {
namespace {

using namespace pen;
using namespace palette;

/// A colour of one drawing only.
constexpr Color hex(uint32_t rgb) { return ui::hexColor(rgb << 8 | 0xFF); }

// For std::cos and std::sin only: the arc helpers take their angles in degrees, as drawRestart
// shows by using -50 both ways.
float rad(float deg) { return deg * kDeg2Rad; }

struct NamedSprite {
  std::string_view name;
  int w, h;
  void (*draw)(SpritePen&);
};

// Unqualified kWhite and kGold in the drawings are palette colours; the sprite names that look the
// same need sprites:: in front. This polygon covers the 8x8 canvas right to its edges.
void drawWhite(SpritePen& p) { p.batch().fillPolygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, kWhite); }
void drawCircle(SpritePen& p) { p.fill(circle({32, 32}, 30), kWhite); }

void drawBone(SpritePen& p) {
  p.unite({capsulePart({30, 32}, {98, 32}, 10), circlePart({22, 21}, 13), circlePart({22, 43}, 13),
           circlePart({106, 21}, 13), circlePart({106, 43}, 13)},
          hex(0xfffbea), 5, hex(0x5a2a2a));
}

void drawLightning(SpritePen& p) {
  Contour bolt{{40, 4}, {12, 68}, {31, 68}, {22, 124}, {54, 52}, {35, 52}, {50, 4}};
  p.shape(bolt, hex(0xffe14d), 5);
}

// Painted from the back: rim, inner face, star, glint. The glint's radii of 46 to 52 keep it on
// the rim, between the face at 43 and the edge at 58, and 200 to 250 degrees puts it at the upper
// left.
void drawCoin(SpritePen& p) {
  p.shape(circle({64, 64}, 58), kGold, 5, kGoldDark);
  p.shape(circle({64, 64}, 43), kGoldLight, 3, hex(0xd9962b));
  p.fill(star({64, 66}, 24, 11, 5), hex(0xe6a427));
  p.fill(arcBand({64, 64}, 46, 52, 200, 250), Color{1, 1, 1, 0.55f});
}

// Full and empty stars share this geometry, so one can replace the other without shifting; only
// the colours differ.
void drawStarIn(SpritePen& p, Color fill, Color light) {
  p.shape(star({64, 70}, 60, 27, 5), fill, 6);
  p.fill(star({60, 62}, 30, 14, 5), light);
}
void drawStar(SpritePen& p) { drawStarIn(p, hex(0xffcf3a), hex(0xffe58f)); }
void drawStarEmpty(SpritePen& p) { drawStarIn(p, hex(0xb7bec7), hex(0xcfd5db)); }

void drawPause(SpritePen& p) {
  p.shape(roundRect(30, 22, 26, 84, 9), kCream, 6);
  p.shape(roundRect(72, 22, 26, 84, 9), kCream, 6);
}

void drawPlay(SpritePen& p) { p.shape({{38, 20}, {106, 64}, {38, 108}}, kCream, 6); }

void drawArrow(SpritePen& p) {
  p.shape({{16, 50}, {68, 50}, {68, 22}, {112, 64}, {68, 106}, {68, 78}, {16, 78}}, kCream, 6);
}

void drawRestart(SpritePen& p) {
  const Vec2 c{64, 68};
  // The arrowhead sits at the start of the arc, and rm is the middle of its 26 to 46 band.
  const float a = rad(-50), rm = 36;
  Vec2 at = c + Vec2{std::cos(a), std::sin(a)} * rm;
  // back is the tangent towards smaller angles, so the head points away from the arc's body,
  // anticlockwise on screen. With a at -50 degrees, at is about (87, 40) and the tip about (67,
  // 24).
  Vec2 radial{std::cos(a), std::sin(a)}, back{std::sin(a), -std::cos(a)};
  Contour head{at + radial * 22, at + back * 26, at - radial * 22};
  p.unite({arcPart(c, 26, 46, -50, 220),
           [=](float t) {
             Vec2 ctr = (head[0] + head[1] + head[2]) / 3.0f;
             Contour h = head;
             for (Vec2& q : h) q = ctr + (q - ctr) * (1 - t / 14.0f);
             return h;
           }},
          kCream, 6);
}

void drawClose(SpritePen& p) {
  p.unite({capsulePart({32, 32}, {96, 96}, 13), capsulePart({96, 32}, {32, 96}, 13)}, kRed, 6);
}

void drawCheck(SpritePen& p) {
  p.unite({capsulePart({24, 66}, {52, 96}, 12), capsulePart({52, 96}, {106, 32}, 12)}, kGreen, 6);
}

// The posts carry the arc's ends down: its radii 17 and 30 round x = 64 give 34 to 47 and 81 to
// 94, just the posts' spans. The body is drawn afterwards to hide their feet, which reach y = 70
// while it begins at 58.
void drawLock(SpritePen& p) {
  p.unite({arcPart({64, 58}, 17, 30, 180, 360), roundRectPart(34, 56, 13, 14, 2), roundRectPart(81, 56, 13, 14, 2)},
          kGrey, 5);
  p.shape(roundRect(22, 58, 84, 62, 14), kGold, 6);
  p.fill(circle({64, 84}, 9), kInk);
  p.fill(roundRect(60, 84, 8, 20, 3), kInk);
}

void drawMap(SpritePen& p) {
  const Color light = hex(0x9fd18b), dark = hex(0x7fbf6a);
  p.shape({{14, 30}, {48, 18}, {48, 98}, {14, 110}}, light, 5);
  p.shape({{48, 18}, {80, 30}, {80, 110}, {48, 98}}, dark, 5);
  p.shape({{80, 30}, {114, 18}, {114, 98}, {80, 110}}, light, 5);
  p.shape(circle({64, 58}, 9), kRed, 4);
}

// The lens part shrinks towards ctr as t grows: full size at 0, half at 6, a point at 12, and
// turned inside out beyond that.
void drawVideo(SpritePen& p) {
  p.unite({roundRectPart(12, 34, 78, 60, 12),
           [](float t) {
             Contour tri{{84, 64}, {116, 38}, {116, 90}};
             Vec2 ctr{105, 64};
             for (Vec2& q : tri) q = ctr + (q - ctr) * (1 - t / 12.0f);
             return tri;
           }},
          kBlue, 6);
  p.fill({{40, 50}, {64, 64}, {40, 78}}, kWhite);
}

void drawBadgeNew(SpritePen& p) {
  p.shape(circle({32, 32}, 28), kRed, 4);
  p.fill(capsule({32, 15}, {32, 35}, 5), kWhite);
  p.fill(circle({32, 47}, 5), kWhite);
}

void drawPanel(SpritePen& p) {
  p.shape(roundRect(6, 6, 244, 180, 28), kCream, 6);
  p.outline(roundRect(20, 20, 216, 152, 18), hex(0xeadfc4), 3);
}

// The dark shape ends at y = 90 and the lighter face over it at 78, which leaves a 12 pixel lip
// below.
void drawButton(SpritePen& p) {
  p.shape(roundRect(6, 16, 244, 74, 30), kGreenDark, 6);
  p.shape(roundRect(6, 6, 244, 72, 30), kGreen, 6);
  p.fill(roundRect(26, 16, 204, 16, 8), Color{1, 1, 1, 0.35f});
}

void drawBarFrame(SpritePen& p) { p.shape(roundRect(4, 4, 504, 56, 28), Color{kInk.r, kInk.g, kInk.b, 0.35f}, 6); }

void drawBarFill(SpritePen& p) {
  // Cool to hot from left to right: the far end of the bar is the strong launch.
  auto at = [](float t) {
    auto mixc = [](Color a, Color b, float u) {
      return Color{lerpf(a.r, b.r, u), lerpf(a.g, b.g, u), lerpf(a.b, b.b, u), 1};
    };
    // Each half of the bar has its own blend, stretched to 0..1: t = 0.25 is halfway from green to
    // yellow, 0.5 is pure yellow, 0.75 halfway to red.
    return t < 0.5f ? mixc(kGreen, kYellow, t * 2) : mixc(kYellow, kRed, t * 2 - 1);
  };
  const float x0 = 32, x1 = 480, top = 6, bottom = 58;
  // The round ends go first so that the slices cover their inner halves; drawn last, each disc
  // would hide 26 pixels of the gradient. Radius 26 round y = 32 matches top and bottom.
  p.fill(circle({x0, 32}, 26), at(0));
  p.fill(circle({x1, 32}, 26), at(1));
  const int slices = 112;
  for (int i = 0; i < slices; ++i) {
    // 448 pixels in 112 slices makes each 4 wide. The extra half pixel on the right overlaps the
    // next slice so no seam shows, and the colour is taken at the slice's middle.
    float a = x0 + (x1 - x0) * static_cast<float>(i) / slices, b = x0 + (x1 - x0) * static_cast<float>(i + 1) / slices;
    p.batch().fillPolygon({{a, top}, {b + 0.5f, top}, {b + 0.5f, bottom}, {a, bottom}},
                          at((static_cast<float>(i) + 0.5f) / slices));
  }
  p.fill(roundRect(24, 12, 464, 12, 6), Color{1, 1, 1, 0.3f});
}

// Every name in sprites::kNamed has a row here, and a new one needs its own. Two names may share a
// drawing, as coin and gold do.
constexpr NamedSprite kDrawings[] = {
    {sprites::kWhite, 8, 8, drawWhite},          {sprites::kCircle, 64, 64, drawCircle},
    {sprites::kBone, 128, 64, drawBone},         {sprites::kLightning, 64, 128, drawLightning},
    {sprites::kCoin, 128, 128, drawCoin},        {sprites::kGold, 128, 128, drawCoin},
    {sprites::kStar, 128, 128, drawStar},        {sprites::kStarEmpty, 128, 128, drawStarEmpty},
    {sprites::kPause, 128, 128, drawPause},      {sprites::kPlay, 128, 128, drawPlay},
    {sprites::kArrow, 128, 128, drawArrow},      {sprites::kRestart, 128, 128, drawRestart},
    {sprites::kClose, 128, 128, drawClose},      {sprites::kCheck, 128, 128, drawCheck},
    {sprites::kLock, 128, 128, drawLock},        {sprites::kMap, 128, 128, drawMap},
    {sprites::kVideo, 128, 128, drawVideo},      {sprites::kBadgeNew, 64, 64, drawBadgeNew},
    {sprites::kPanel, 256, 192, drawPanel},      {sprites::kButton, 256, 96, drawButton},
    {sprites::kBarFrame, 512, 64, drawBarFrame}, {sprites::kBarFill, 512, 64, drawBarFill},
};

}  // namespace

void registerSpriteRecipes(SpriteFactory& factory) {
  factory.setInk(kInk);
  for (const NamedSprite& s : kDrawings) factory.addRecipe(std::string(s.name), s.w, s.h, s.draw);
  registerDailySprites(factory);
}

}  // namespace rf::presentation
