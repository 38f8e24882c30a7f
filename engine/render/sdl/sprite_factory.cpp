#include "engine/render/sdl/sprite_factory.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sdl/geometry_batch.h"
#include "engine/render/sdl/sprite_names.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/render/sprite_registry.h"
#include "engine/ui/sdl/texture_provider.h"

namespace rf {
namespace {

using ui::Vec2;
using Contour = std::vector<Vec2>;

// The palette of the drawn interface: dark ink outlines, warm cream, gold and a few
// saturated accents.
constexpr Color hex(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
constexpr Color kInk = hex(0x1c1a20);
constexpr Color kCream = hex(0xfff6e0);
constexpr Color kGold = hex(0xf2b632);
constexpr Color kGoldLight = hex(0xffd55a);
constexpr Color kGoldDark = hex(0x8a5a12);
constexpr Color kRed = hex(0xe5533d);
constexpr Color kGreen = hex(0x59b85a);
constexpr Color kGreenDark = hex(0x3d8f45);
constexpr Color kYellow = hex(0xffd23f);
constexpr Color kBlue = hex(0x3f8fd8);
constexpr Color kSteel = hex(0xaab2bb);
constexpr Color kWhite{1, 1, 1, 1};

float rad(float deg) { return deg * kDeg2Rad; }

Contour circle(Vec2 c, float r) {
  Contour out;
  int n = arcSegments(r);
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
  }
  return out;
}

Contour roundRect(float x, float y, float w, float h, float r) {
  r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
  Contour out;
  const Vec2 centres[4] = {{x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}, {x + w - r, y + r}};
  const int n = std::max(2, arcSegments(r) / 4);
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i <= n; ++i) {
      float a = 0.5f * kPi * (static_cast<float>(k) + static_cast<float>(i) / static_cast<float>(n));
      out.push_back(centres[k] + Vec2{std::cos(a), std::sin(a)} * r);
    }
  return out;
}

Contour star(Vec2 c, float outer, float inner, int points) {
  Contour out;
  for (int i = 0; i < points * 2; ++i) {
    float a = rad(-90) + kPi * static_cast<float>(i) / static_cast<float>(points);
    out.push_back(c + Vec2{std::cos(a), std::sin(a)} * (i % 2 ? inner : outer));
  }
  return out;
}

/// A stadium around the segment a-b.
Contour capsule(Vec2 a, Vec2 b, float r) {
  Vec2 d = b - a;
  float base = std::atan2(d.y, d.x);
  int n = std::max(4, arcSegments(r) / 2);
  Contour out;
  for (int i = 0; i <= n; ++i) {
    float t = base - 0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(b + Vec2{std::cos(t), std::sin(t)} * r);
  }
  for (int i = 0; i <= n; ++i) {
    float t = base + 0.5f * kPi + kPi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(a + Vec2{std::cos(t), std::sin(t)} * r);
  }
  return out;
}

/// Part of a ring between two radii, from angle a0 to a1 (degrees, clockwise on screen).
Contour arcBand(Vec2 c, float r0, float r1, float a0, float a1) {
  Contour out;
  int n = std::max(6, static_cast<int>(arcSegments(r1) * std::fabs(a1 - a0) / 360.0f));
  for (int i = 0; i <= n; ++i) {
    float a = rad(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n));
    out.push_back(c + Vec2{std::cos(a), std::sin(a)} * r1);
  }
  for (int i = n; i >= 0; --i) {
    float a = rad(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n));
    out.push_back(c + Vec2{std::cos(a), std::sin(a)} * r0);
  }
  return out;
}

/// A shape given by how far it is pulled in (so the outline of a union can be laid first
/// and the fills, pulled in by half the outline, over it).
using Part = std::function<Contour(float inset)>;

class Pen {
 public:
  explicit Pen(SDL_Renderer* r) : batch_(r) { SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND); }
  ~Pen() { batch_.flush(); }

  void shape(const Contour& c, Color fill, float outline, Color ink = kInk) {
    batch_.outlinedShape(c, fill, ink, outline);
  }
  void fill(const Contour& c, Color col) { batch_.outlinedShape(c, col, {}, 0); }
  void outline(const Contour& c, Color ink, float w) { batch_.outlineOnly(c, {}, ink, w); }
  /// Several parts outlined as one silhouette.
  void unite(const std::vector<Part>& parts, Color fillColor, float w, Color ink = kInk) {
    for (const Part& p : parts) batch_.outlinedShape(p(-w * 0.5f), ink, {}, 0);
    for (const Part& p : parts) batch_.outlinedShape(p(w * 0.5f), fillColor, {}, 0);
  }
  GeometryBatch& batch() { return batch_; }

 private:
  GeometryBatch batch_;
};

Part circlePart(Vec2 c, float r) {
  return [=](float t) { return circle(c, r - t); };
}
Part capsulePart(Vec2 a, Vec2 b, float r) {
  return [=](float t) { return capsule(a, b, r - t); };
}
Part roundRectPart(float x, float y, float w, float h, float r) {
  return [=](float t) { return roundRect(x + t, y + t, w - 2 * t, h - 2 * t, r - t); };
}
Part arcPart(Vec2 c, float r0, float r1, float a0, float a1) {
  return [=](float t) { return arcBand(c, r0 + t, r1 - t, a0, a1); };
}

struct NamedSprite {
  std::string_view name;
  int w, h;
  void (*draw)(Pen&);
};

void drawWhite(Pen& p) { p.batch().fillPolygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, kWhite); }
void drawCircle(Pen& p) { p.fill(circle({32, 32}, 30), kWhite); }

void drawBone(Pen& p) {
  p.unite({capsulePart({30, 32}, {98, 32}, 10), circlePart({22, 21}, 13), circlePart({22, 43}, 13),
           circlePart({106, 21}, 13), circlePart({106, 43}, 13)},
          hex(0xfffbea), 5, hex(0x5a2a2a));
}

void drawLightning(Pen& p) {
  Contour bolt{{40, 4}, {12, 68}, {31, 68}, {22, 124}, {54, 52}, {35, 52}, {50, 4}};
  p.shape(bolt, hex(0xffe14d), 5);
}

void drawCoin(Pen& p) {
  p.shape(circle({64, 64}, 58), kGold, 5, kGoldDark);
  p.shape(circle({64, 64}, 43), kGoldLight, 3, hex(0xd9962b));
  p.fill(star({64, 66}, 24, 11, 5), hex(0xe6a427));
  p.fill(arcBand({64, 64}, 46, 52, 200, 250), Color{1, 1, 1, 0.55f});
}

void drawStarIn(Pen& p, Color fill, Color light) {
  p.shape(star({64, 70}, 60, 27, 5), fill, 6);
  p.fill(star({60, 62}, 30, 14, 5), light);
}
void drawStar(Pen& p) { drawStarIn(p, hex(0xffcf3a), hex(0xffe58f)); }
void drawStarEmpty(Pen& p) { drawStarIn(p, hex(0xb7bec7), hex(0xcfd5db)); }

void drawPause(Pen& p) {
  p.shape(roundRect(30, 22, 26, 84, 9), kCream, 6);
  p.shape(roundRect(72, 22, 26, 84, 9), kCream, 6);
}

void drawPlay(Pen& p) { p.shape({{38, 20}, {106, 64}, {38, 108}}, kCream, 6); }

void drawArrow(Pen& p) {
  p.shape({{16, 50}, {68, 50}, {68, 22}, {112, 64}, {68, 106}, {68, 78}, {16, 78}}, kCream, 6);
}

void drawRestart(Pen& p) {
  const Vec2 c{64, 68};
  const float a = rad(-50), rm = 36;
  Vec2 at = c + Vec2{std::cos(a), std::sin(a)} * rm;
  Vec2 radial{std::cos(a), std::sin(a)}, back{std::sin(a), -std::cos(a)};
  Contour head{at + radial * 22, at + back * 26, at - radial * 22};
  p.unite({arcPart(c, 26, 46, -50, 220), [=](float t) {
             Vec2 ctr = (head[0] + head[1] + head[2]) / 3.0f;
             Contour h = head;
             for (Vec2& q : h) q = ctr + (q - ctr) * (1 - t / 14.0f);
             return h;
           }},
          kCream, 6);
}

void drawClose(Pen& p) {
  p.unite({capsulePart({32, 32}, {96, 96}, 13), capsulePart({96, 32}, {32, 96}, 13)}, kRed, 6);
}

void drawCheck(Pen& p) {
  p.unite({capsulePart({24, 66}, {52, 96}, 12), capsulePart({52, 96}, {106, 32}, 12)}, kGreen, 6);
}

void drawLock(Pen& p) {
  p.unite({arcPart({64, 58}, 17, 30, 180, 360), roundRectPart(34, 56, 13, 14, 2), roundRectPart(81, 56, 13, 14, 2)},
          kSteel, 5);
  p.shape(roundRect(22, 58, 84, 62, 14), kGold, 6);
  p.fill(circle({64, 84}, 9), kInk);
  p.fill(roundRect(60, 84, 8, 20, 3), kInk);
}

void drawMap(Pen& p) {
  const Color light = hex(0x9fd18b), dark = hex(0x7fbf6a);
  p.shape({{14, 30}, {48, 18}, {48, 98}, {14, 110}}, light, 5);
  p.shape({{48, 18}, {80, 30}, {80, 110}, {48, 98}}, dark, 5);
  p.shape({{80, 30}, {114, 18}, {114, 98}, {80, 110}}, light, 5);
  p.shape(circle({64, 58}, 9), kRed, 4);
}

void drawVideo(Pen& p) {
  p.unite({roundRectPart(12, 34, 78, 60, 12), [](float t) {
             Contour tri{{84, 64}, {116, 38}, {116, 90}};
             Vec2 ctr{105, 64};
             for (Vec2& q : tri) q = ctr + (q - ctr) * (1 - t / 12.0f);
             return tri;
           }},
          kBlue, 6);
  p.fill({{40, 50}, {64, 64}, {40, 78}}, kWhite);
}

void drawBadgeNew(Pen& p) {
  p.shape(circle({32, 32}, 28), kRed, 4);
  p.fill(capsule({32, 15}, {32, 35}, 5), kWhite);
  p.fill(circle({32, 47}, 5), kWhite);
}

void drawPanel(Pen& p) {
  p.shape(roundRect(6, 6, 244, 180, 28), kCream, 6);
  p.outline(roundRect(20, 20, 216, 152, 18), hex(0xeadfc4), 3);
}

void drawButton(Pen& p) {
  p.shape(roundRect(6, 16, 244, 74, 30), kGreenDark, 6);
  p.shape(roundRect(6, 6, 244, 72, 30), kGreen, 6);
  p.fill(roundRect(26, 16, 204, 16, 8), Color{1, 1, 1, 0.35f});
}

void drawBarFrame(Pen& p) { p.shape(roundRect(4, 4, 504, 56, 28), Color{kInk.r, kInk.g, kInk.b, 0.35f}, 6); }

void drawBarFill(Pen& p) {
  // Cool to hot from left to right: the far end of the bar is the strong launch.
  auto at = [](float t) {
    auto mixc = [](Color a, Color b, float u) {
      return Color{lerpf(a.r, b.r, u), lerpf(a.g, b.g, u), lerpf(a.b, b.b, u), 1};
    };
    return t < 0.5f ? mixc(kGreen, kYellow, t * 2) : mixc(kYellow, kRed, t * 2 - 1);
  };
  const float x0 = 32, x1 = 480, top = 6, bottom = 58;
  p.fill(circle({x0, 32}, 26), at(0));
  p.fill(circle({x1, 32}, 26), at(1));
  const int slices = 112;
  for (int i = 0; i < slices; ++i) {
    float a = x0 + (x1 - x0) * static_cast<float>(i) / slices, b = x0 + (x1 - x0) * static_cast<float>(i + 1) / slices;
    p.batch().fillPolygon({{a, top}, {b + 0.5f, top}, {b + 0.5f, bottom}, {a, bottom}},
                          at((static_cast<float>(i) + 0.5f) / slices));
  }
  p.fill(roundRect(24, 12, 464, 12, 6), Color{1, 1, 1, 0.3f});
}

constexpr NamedSprite kDrawings[] = {
    {sprites::kWhite, 8, 8, drawWhite},         {sprites::kCircle, 64, 64, drawCircle},
    {sprites::kBone, 128, 64, drawBone},        {sprites::kLightning, 64, 128, drawLightning},
    {sprites::kCoin, 128, 128, drawCoin},       {sprites::kGold, 128, 128, drawCoin},
    {sprites::kStar, 128, 128, drawStar},
    {sprites::kStarEmpty, 128, 128, drawStarEmpty}, {sprites::kPause, 128, 128, drawPause},
    {sprites::kPlay, 128, 128, drawPlay},       {sprites::kArrow, 128, 128, drawArrow},
    {sprites::kRestart, 128, 128, drawRestart}, {sprites::kClose, 128, 128, drawClose},
    {sprites::kCheck, 128, 128, drawCheck},     {sprites::kLock, 128, 128, drawLock},
    {sprites::kMap, 128, 128, drawMap},         {sprites::kVideo, 128, 128, drawVideo},
    {sprites::kBadgeNew, 64, 64, drawBadgeNew}, {sprites::kPanel, 256, 192, drawPanel},
    {sprites::kButton, 256, 96, drawButton},    {sprites::kBarFrame, 512, 64, drawBarFrame},
    {sprites::kBarFill, 512, 64, drawBarFill},
};

}  // namespace

SpriteFactory::SpriteFactory(SDL_Renderer* renderer, ui::TextureLibrary& library, SpriteRegistry& registry)
    : renderer_(renderer),
      library_(library),
      registry_(registry),
      world_(std::make_unique<SdlWorldRenderer>(renderer, library)) {}

SpriteFactory::~SpriteFactory() = default;

bool SpriteFactory::generate(std::string_view name) {
  for (const NamedSprite& s : kDrawings) {
    if (s.name != name) continue;
    bool ok = library_.generate(std::string(name), s.w, s.h, [&](SDL_Renderer* r) {
      Pen pen(r);
      s.draw(pen);
    });
    if (ok) registry_.add(std::string(name));
    return ok;
  }
  log::error("sprites: no drawing for sprite '{}'", name);
  return false;
}

int SpriteFactory::generateNamed() {
  int failed = 0;
  for (std::string_view name : sprites::kNamed) failed += generate(name) ? 0 : 1;
  return failed;
}

bool SpriteFactory::renderIcon(const Icon& icon) {
  if (!icon.root || icon.width <= 0 || icon.height <= 0) {
    log::error("sprites: icon '{}' has nothing to draw from", icon.name);
    return false;
  }
  bool drew = false;
  bool made = library_.generate(icon.name, icon.width, icon.height, [&](SDL_Renderer* r) {
    if (icon.background.a > 0) {
      SDL_Color bg = toSdlColor(icon.background);
      SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, bg.a);
      SDL_RenderClear(r);
    }
    const float margin = 0.06f * static_cast<float>(std::min(icon.width, icon.height));
    drew = world_->drawObjectFitted(*icon.root, SDL_Rect{0, 0, icon.width, icon.height}, margin, icon.frameMinOrder);
  });
  if (!made) return false;
  if (!drew) {
    log::error("sprites: icon '{}': '{}' has no drawn parts", icon.name, icon.root->name());
    return false;
  }
  registry_.add(icon.name);
  return true;
}

int SpriteFactory::generateIcons(const std::vector<Icon>& icons) {
  int failed = 0;
  for (const Icon& i : icons) failed += renderIcon(i) ? 0 : 1;
  return failed;
}

}  // namespace rf
