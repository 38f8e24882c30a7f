/*
 * Draws the avatars, avatar frames, mission icons and the lucky wheel's disc from simple shapes.
 * registerDailySprites adds one named recipe per picture; for the numbered ones a lambda holds the
 * index by value and passes it to the draw function when the recipe runs. Those functions derive
 * the whole look from the index by division and remainder, so an index gives the same picture each
 * time. Shapes are laid from back to front, so the order of the calls decides what covers what.
 * Coordinates assume a 128 by 128 canvas, or 512 by 512 for the wheel.
 */
#include <cmath>
#include <iterator>
#include <string>

#include "engine/render/sdl/geometry_batch.h"
#include "engine/render/sdl/sprite_factory.h"
#include "engine/render/sdl/sprite_pen.h"
#include "game/presentation/daily_sprite_names.h"
#include "game/presentation/palette.h"
#include "game/presentation/presentation_parts.h"

namespace rf::presentation {
namespace {

using namespace pen;
using namespace palette;

// Shifts the colour up one byte and fills the low byte with full alpha: 0x4a90d9 becomes
// 0x4a90d9ff.
constexpr Color hex(uint32_t rgb) { return ui::hexColor(rgb << 8 | 0xFF); }

// Eleven colours for 22 avatars, so ids 0 and 11 share a backdrop and differ in skin, eyes and
// mouth.
constexpr Color kBackdrops[] = {hex(0x4a90d9), hex(0x5dbb63), hex(0xf28c28), hex(0x9b6cd6), hex(0xe0533d),
                                hex(0x2bb3a3), hex(0xffc933), hex(0x6d7b8d), hex(0xd96fa8), hex(0x3d5a99),
                                hex(0x8fbf3a)};
constexpr Color kSkins[] = {hex(0xfff6e6), hex(0xf6d3a8), hex(0xd9a066), hex(0x9c6b3f), hex(0xffe0bd)};

/// A round stick-figure head on a coloured disc; the id picks colours, eyes, mouth and hat.
void drawAvatar(SpritePen& p, int id) {
  // Id 13 traced: backdrop 13 % 11 = 2, skin (13 / 3) % 5 = 4, eyes 13 % 3 = 1 (crosses), mouth
  // (13 / 2) % 3 = 0 (smile), 13 % 4 = 1 gives a cap and 13 % 5 = 3 a crown, drawn over the cap.
  const Color back = kBackdrops[id % std::size(kBackdrops)];
  p.shape(circle({64, 64}, 60), back, 5);
  // Angles run clockwise on the screen from the right, so 200 to 250 degrees puts this highlight
  // at the upper left.
  p.fill(arcBand({64, 64}, 44, 56, 200, 250), Color{1, 1, 1, 0.35f});
  const Color skin = kSkins[(id / 3) % std::size(kSkins)];
  p.shape(circle({64, 70}, 34), skin, 5);
  // Eyes: dots, crosses (the doll after a hard landing) or wide.
  switch (id % 3) {
    case 0:
      p.fill(circle({52, 66}, 5), kInk);
      p.fill(circle({76, 66}, 5), kInk);
      break;
    case 1:
      p.unite({capsulePart({46, 60}, {56, 70}, 2.5f), capsulePart({56, 60}, {46, 70}, 2.5f)}, kInk, 0);
      p.unite({capsulePart({72, 60}, {82, 70}, 2.5f), capsulePart({82, 60}, {72, 70}, 2.5f)}, kInk, 0);
      break;
    default:
      p.shape(circle({52, 65}, 7), kWhite, 3);
      p.shape(circle({76, 65}, 7), kWhite, 3);
      p.fill(circle({53, 66}, 3), kInk);
      p.fill(circle({77, 66}, 3), kInk);
      break;
  }
  // Mouth: a smile, an "o" or a flat line.
  switch ((id / 2) % 3) {
    // The band from 20 to 160 degrees passes 90, which points straight down, so it curves as a
    // smile.
    case 0: p.fill(arcBand({64, 80}, 9, 13, 20, 160), kInk); break;
    case 1: p.shape(circle({64, 86}, 5), kRed, 3); break;
    default: p.fill(roundRect(54, 86, 20, 4, 2), kInk); break;
  }
  // Every fourth wears a cap, every fifth a crown.
  if (id % 4 == 1) p.shape(arcBand({64, 58}, 0, 34, 200, 340), kRed, 4);
  if (id % 5 == 3) p.shape(star({64, 34}, 18, 9, 5), kGold, 4);
}

/// A ring around the avatar: metal colour by id, with studs for the higher ones.
void drawFrame(SpritePen& p, int id) {
  constexpr Color kMetals[] = {hex(0xb87333), hex(0x5dbb63), hex(0x4a90d9), hex(0xc0c6cf), hex(0xf2b632),
                               hex(0xffd55a), hex(0xd7dde5), hex(0xcd7f32), hex(0xe0533d)};
  // Nine metals for nine frames, so no two frames share one; the remainder keeps a larger id in
  // range.
  const Color metal = kMetals[id % std::size(kMetals)];
  // Two halves: a band all the way round would close over the middle.
  p.shape(arcBand({64, 64}, 50, 62, 0, 180), metal, 4);
  p.shape(arcBand({64, 64}, 50, 62, 180, 360), metal, 4);
  // Gives 4, 6 or 8 studs: id 5 has 4 + 2 * 2 = 8 of them, 45 degrees apart, and id 6 is back at
  // 4.
  const int studs = 4 + (id % 3) * 2;
  for (int i = 0; i < studs; ++i) {
    const float a = 360.0f * static_cast<float>(i) / static_cast<float>(studs) * kDeg2Rad;
    // Radius 56 is the middle of the band from 50 to 62, so the studs sit centred on the ring.
    p.shape(circle({64 + std::cos(a) * 56, 64 + std::sin(a) * 56}, id >= 5 ? 7.0f : 4.5f), kGoldLight, 2.5f);
  }
  // Id 8 has the large studs too but no star.
  if (id >= 5 && id <= 7) p.shape(star({64, 10}, 14, 6, 5), kGold, 3);
}

// The cases cover remainders 0 to 5, matching kDailyMissionIcons; a seventh icon would repeat the
// coins until it gets its own case and divisor.
void drawMissionIcon(SpritePen& p, int id) {
  p.shape(roundRect(6, 6, 116, 116, 26), kCream, 5);
  switch (id % 6) {
    case 0:  // coins
      p.shape(circle({52, 74}, 30), kGold, 5, kGoldDark);
      p.shape(circle({80, 54}, 30), kGoldLight, 5, kGoldDark);
      break;
    case 1:  // a clock
      p.shape(circle({64, 64}, 44), kWhite, 6);
      p.unite({capsulePart({64, 64}, {64, 34}, 4), capsulePart({64, 64}, {86, 72}, 4)}, kInk, 0);
      break;
    case 2:  // a figure leaping
      p.shape(circle({80, 30}, 12), kCream, 5);
      p.unite({capsulePart({76, 44}, {60, 76}, 6), capsulePart({60, 76}, {34, 90}, 6), capsulePart({60, 76}, {70, 104}, 6),
               capsulePart({72, 52}, {100, 60}, 5), capsulePart({72, 52}, {44, 46}, 5)},
              kCream, 5);
      break;
    case 3:  // a flip
      // The band sweeps 280 degrees, and the triangle at its -60 degree end, at the upper right,
      // turns it into an arrow.
      p.shape(arcBand({64, 64}, 30, 42, -60, 220), kBlue, 5);
      p.shape(Contour{{88, 22}, {112, 40}, {84, 52}}, kBlue, 5);
      break;
    case 4:  // a bone
      p.unite({capsulePart({36, 64}, {92, 64}, 10), circlePart({30, 54}, 12), circlePart({30, 74}, 12),
               circlePart({98, 54}, 12), circlePart({98, 74}, 12)},
              hex(0xfffbea), 5, hex(0x5a2a2a));
      break;
    default:  // a kit: the bomb
      p.shape(circle({60, 72}, 34), kInk, 4, kInk);
      p.unite({capsulePart({80, 42}, {96, 24}, 4)}, kGoldDark, 0);
      p.shape(star({100, 20}, 14, 6, 6), kYellow, 3);
      break;
  }
}

void drawLuckyWheel(SpritePen& p) {
  constexpr Color kSegments[] = {hex(0xe0533d), hex(0xffc933), hex(0x4a90d9), hex(0x5dbb63),
                                 hex(0xf28c28), hex(0x9b6cd6), hex(0x2bb3a3), hex(0xd96fa8)};
  const Vec2 c{256, 256};
  p.shape(circle(c, 250), kInk, 0, kInk);
  const int n = sprites::kLuckyWheelSegments;
  for (int i = 0; i < n; ++i) {
    // Screen angles turn clockwise; the segments go counter-clockwise from the top.
    const float mid = -90.0f - 360.0f * static_cast<float>(i) / static_cast<float>(n);
    // With 8 segments half a segment is 22.5 degrees: segment 0 is centred on -90, the top, and
    // spans -112.5 to -67.5, and segment 1 is centred on -135, to the left of it.
    const float half = 180.0f / static_cast<float>(n);
    p.fill(arcBand(c, 0, 236, mid - half, mid + half), kSegments[i % std::size(kSegments)]);
    p.fill(arcBand(c, 150, 236, mid - half, mid + half), Color{1, 1, 1, 0.12f});
  }
  for (int i = 0; i < n; ++i) {
    // The extra half step puts the pegs on the borders between segments, the first one at -112.5
    // degrees.
    const float a = (-90.0f - 360.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n)) * kDeg2Rad;
    p.shape(circle(c + Vec2{std::cos(a), std::sin(a)} * 228, 10), kWhite, 4);
  }
  // The hub comes after the segments because it covers the point where their tips meet.
  p.shape(circle(c, 40), kCream, 6);
  p.fill(circle(c, 14), kGold);
}

}  // namespace

// The counts are shared with the names header, so raising one there adds recipes here without
// touching the loops.
void registerDailySprites(SpriteFactory& factory) {
  for (int i = 0; i < sprites::kAvatarPictures; ++i)
    factory.addRecipe("avatar" + std::to_string(i), 128, 128, [i](SpritePen& p) { drawAvatar(p, i); });
  for (int i = 0; i < sprites::kFramePictures; ++i)
    factory.addRecipe("frame" + std::to_string(i), 128, 128, [i](SpritePen& p) { drawFrame(p, i); });
  for (int i = 0; i < sprites::kDailyMissionIcons; ++i)
    factory.addRecipe("daily" + std::to_string(i), 128, 128, [i](SpritePen& p) { drawMissionIcon(p, i); });
  factory.addRecipe(std::string(sprites::kLuckyWheel), 512, 512, drawLuckyWheel);
}

}  // namespace rf::presentation
