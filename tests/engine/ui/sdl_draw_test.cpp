// Drawing widgets with SDL's software renderer into a plain surface: no window, no display.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sdl/capture.h"
#include "engine/ui/sdl/sdl_painter.h"
#include "engine/ui/sdl/text_renderer.h"
#include "engine/ui/sdl/texture_provider.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widgets.h"
#include "tests/support/log_capture.h"
#include "tests/support/pixel_check.h"
#include "tests/support/temp_dir.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace rf::ui {
namespace {

// The same colour as the 0x20, 0x40, 0x60 clears in draw() and in the letterbox test. Tests look
// for it to show that a spot was left unpainted, so the three places have to change together.
constexpr Color kBackground = hexColor(0x204060FF);

/// Whether a pixel (0xRRGGBBAA) is within `tol` of a colour on every channel.
bool near(uint32_t px, Color c, int tol = 10) { return testing::nearColor(px, c, tol); }
using testing::hex;

// Each test calls open() first, adds widgets to `ui`, then reads the picture that draw() returns.
// Widgets are placed in 720x1280 reference units while Pixels are sampled in surface pixels, so
// the two agree only when the surface is opened at 720x1280; at 360x640 every length halves.
class SoftwareDraw : public ::testing::Test {
 protected:
  void open(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    text = std::make_unique<TextRenderer>(renderer);
    sprites = std::make_unique<TextureLibrary>(renderer);
    // The painter is handed the text renderer and the sprite library without owning them, so both
    // are built before it and released after it.
    painter = std::make_unique<SdlPainter>(renderer, *text, sprites.get());
    ui.setWindowSize(w, h);
  }
  // The resets are spelled out because members are destroyed only after this body has run, by
  // which time the renderer would be gone. Textures belong to their renderer, and the renderer
  // draws into the surface, so the teardown goes painter, sprites, text, renderer, surface. The
  // null checks cover an open() that stopped early.
  ~SoftwareDraw() override {
    painter.reset();
    sprites.reset();
    text.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface_) SDL_FreeSurface(surface_);
  }
  Pixels draw() {
    SDL_SetRenderDrawColor(renderer, 0x20, 0x40, 0x60, 0xFF);
    SDL_RenderClear(renderer);
    painter->draw(ui);
    std::optional<Pixels> px = readPixels(renderer);
    // A fatal assertion cannot be used in a function that returns a value, so a failed read is
    // recorded here and the caller gets an empty Pixels.
    EXPECT_TRUE(px.has_value());
    return px ? *px : Pixels{};
  }
  /// Pixels in the rectangle (window pixels) close to the colour.
  static int count(const Pixels& p, Rect r, Color c, int tol = 40) {
    // The far edges are exclusive and fractions are cut off. The rectangle is not clamped to the
    // picture, so callers keep it inside. A larger `tol` also counts fainter, partly covered
    // pixels, which makes a check for zero stricter.
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) n += near(p.at(x, y), c, tol);
    return n;
  }

  // Owned by the fixture and null until open() has made it.
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<TextRenderer> text;
  std::unique_ptr<TextureLibrary> sprites;
  std::unique_ptr<SdlPainter> painter;
  UiRoot ui;

 private:
  SDL_Surface* surface_ = nullptr;
};

TEST_F(SoftwareDraw, PanelsFillRoundTheirCornersAndOutlineInside) {
  open(360, 640);  // half the reference
  auto& p = ui.add<Panel>("p");
  p.place({0, 0}, {100, 100}, {400, 300});  // pixels (50,50)..(250,200)
  p.setColor(hexColor(0xE04030FF));
  p.cornerRadius = 40;  // 20 pixels
  p.outlineWidth = 8;   // 4 pixels
  p.outlineColor = hexColor(0x101010FF);
  Pixels px = draw();
  EXPECT_TRUE(near(px.at(150, 125), p.color())) << hex(px.at(150, 125));
  // The 4-pixel outline lies inside the panel's edge, covering columns 50 to 53, so 52 hits it and
  // 58 below is already fill.
  EXPECT_TRUE(near(px.at(52, 125), p.outlineColor)) << hex(px.at(52, 125));  // in the outline
  EXPECT_TRUE(near(px.at(150, 197), p.outlineColor)) << hex(px.at(150, 197));
  EXPECT_TRUE(near(px.at(58, 125), p.color())) << hex(px.at(58, 125));    // past it
  EXPECT_TRUE(near(px.at(46, 125), kBackground)) << hex(px.at(46, 125));  // outside
  // The corner arc has its centre at (70,70) and a radius of 20 pixels. This point is about 25
  // pixels from that centre, so it is cut away although it lies inside the panel's rectangle.
  EXPECT_TRUE(near(px.at(52, 52), kBackground)) << hex(px.at(52, 52));    // cut corner
  EXPECT_TRUE(near(px.at(247, 197), kBackground)) << hex(px.at(247, 197));
}

TEST_F(SoftwareDraw, TranslucentPanelsAndOutlinesBlendEveryPixelOnce) {
  // A pixel covered twice by a fill (or missed between pieces of it) comes out in a
  // colour of its own; a translucent panel shows it.
  open(360, 640);
  auto& p = ui.add<Panel>("p");
  p.place({0, 0}, {100, 100}, {400, 300});  // pixels (50,50)..(250,200)
  p.setColor(hexColor(0xFFFFFF80));
  p.cornerRadius = 40;
  p.outlineWidth = 8;
  p.outlineColor = hexColor(0x00000080);
  Pixels px = draw();
  auto channel = [](uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); };
  // The reference colours are sampled from the picture itself, so the test needs no blending
  // formula of its own.
  const uint32_t inside = px.at(150, 125), ring = px.at(51, 125), outside = px.at(10, 10);
  // If two of the three colours were equal, a wrongly blended pixel could pass for a right one and
  // the count of strays would prove nothing.
  ASSERT_NE(inside, ring);
  ASSERT_NE(inside, outside);
  int stray = 0, insideCount = 0, ringCount = 0;
  // The scan reaches 10 pixels past the panel on each side, so stray pixels just outside the edge
  // are caught too.
  for (int y = 40; y < 210; ++y)
    for (int x = 40; x < 260; ++x) {
      const uint32_t v = px.at(x, y);
      auto same = [&](uint32_t c) {
        // Compares red, green and blue and leaves alpha out; a difference of 2 allows for rounding
        // in the blend.
        for (int shift : {24, 16, 8})
          if (std::abs(channel(v, shift) - channel(c, shift)) > 2) return false;
        return true;
      };
      insideCount += same(inside);
      ringCount += same(ring);
      if (!same(inside) && !same(ring) && !same(outside)) ++stray;
    }
  EXPECT_EQ(stray, 0) << "pixels blended more or less than once";
  // Inside the outline there are 192 x 142 = 27264 pixels; the bound of 26600 leaves room for the
  // rounded corners.
  EXPECT_GT(insideCount, 190 * 140);  // the inside less the 4-pixel outline and the corners
  // A square-cornered ring would hold 200 x 150 - 192 x 142 = 2736 pixels, and rounding takes some
  // of them away.
  EXPECT_GT(ringCount, 2000);         // about 4 pixels round a 200x150 outline
}

TEST_F(SoftwareDraw, RotatedPanelsAreDrawnTurned) {
  open(720, 1280);
  auto& bar = ui.add<Panel>("bar");
  bar.place({0.5f, 0.5f}, {0, 0}, {400, 40});
  bar.cornerRadius = 0;
  bar.setColor(hexColor(0x40E060FF));
  bar.setRotation(45);
  Pixels px = draw();
  // This point is about 141 pixels from the centre along the turned bar, within its half length of
  // 200. Unturned, the bar reaches only 20 pixels above the centre and would miss it.
  EXPECT_TRUE(near(px.at(360 + 100, 640 - 100), bar.color())) << hex(px.at(460, 540));
  // An unturned bar would cover this point; turned, its axis passes about 106 pixels away.
  EXPECT_TRUE(near(px.at(360 + 150, 640), kBackground));
  EXPECT_TRUE(near(px.at(360 - 100, 640 + 100), bar.color()));
}

TEST_F(SoftwareDraw, LabelsPutTheirInkInTheirBoxInEveryScript) {
  open(720, 1280);
  const char* texts[] = {"Dismount!", "Держись крепче", "按住开始翻滚"};
  Rect boxes[3];
  for (int i = 0; i < 3; ++i) {
    auto& l = ui.add<Label>("l" + std::to_string(i), texts[i], 48);
    // Boxes start 200 apart and are 120 high, so the 40-pixel band checked above each one does not
    // touch the box before it.
    l.place({0, 0}, {100, 100.0f + 200 * i}, {520, 120});
    l.setColor({1, 1, 1, 1});
    boxes[i] = {100, 100.0f + 200 * i, 520, 120};
  }
  Pixels px = draw();
  Color white{1, 1, 1, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(count(px, boxes[i], white), 300) << texts[i];
    // Nothing spills out of the box (a band round it stays clean).
    Rect above{boxes[i].x - 20, boxes[i].y - 40, boxes[i].w + 40, 40};
    Rect left{boxes[i].x - 40, boxes[i].y, 40, boxes[i].h};
    // The tolerance of 100 catches faint glyph edges as well, while the background is still too
    // far from white to count.
    EXPECT_EQ(count(px, above, white, 100), 0) << texts[i];
    EXPECT_EQ(count(px, left, white, 100), 0) << texts[i];
  }
  // The Chinese line is set in the CJK face: its ideographs are full-width, one em each.
  painter->begin(ui.fit());
  // Four ideographs of one em at size 40 should measure 160. A face with narrower glyphs would
  // fall outside the 10 percent margin.
  float w = painter->measureText("按住开始", 40, false).x;
  EXPECT_NEAR(w, 160, 16);
  // And centred text is centred: the ink of a short word sits around the box's middle.
  int leftInk = count(px, {boxes[0].x, boxes[0].y, boxes[0].w / 2, boxes[0].h}, white);
  int rightInk = count(px, {boxes[0].x + boxes[0].w / 2, boxes[0].y, boxes[0].w / 2, boxes[0].h}, white);
  EXPECT_GT(leftInk, 0);
  EXPECT_GT(rightInk, 0);
  // The cast gives a floating-point ratio, which may run from 0.5 to 1.5 because the letters of a
  // word do not carry equal ink on both sides.
  EXPECT_NEAR(static_cast<double>(leftInk) / rightInk, 1.0, 0.5);
}

TEST_F(SoftwareDraw, ShrinkToFitKeepsLongTextInsideItsBox) {
  open(720, 1280);
  Color white{1, 1, 1, 1};
  auto& l = ui.add<Label>("long", "Much too long for this box", 48);
  l.place({0, 0}, {200, 200}, {480, 80});
  l.setColor(white);
  l.style.shrinkToFit = true;
  // Far too long to fit even at the smallest size: cut at the box.
  auto& absurd = ui.add<Label>("absurd", "A caption so very long that no sensible size can fit it in", 48);
  absurd.place({0, 0}, {200, 400}, {240, 80});
  absurd.setColor(white);
  absurd.style.shrinkToFit = true;
  Pixels px = draw();
  painter->begin(ui.fit());
  // Guards the test itself: if the text fitted at 48, the checks below would pass without any
  // shrinking.
  EXPECT_GT(painter->measureText(l.text(), 48, false).x, 480);  // it did need shrinking
  EXPECT_GT(count(px, {200, 200, 480, 80}, white), 300);
  EXPECT_GT(count(px, {200, 400, 240, 80}, white), 100);
  // Bands to the left and right of both boxes. The second is only 40 wide because the surface ends
  // at 720.
  for (Rect outside : {Rect{150, 200, 50, 80}, Rect{680, 200, 40, 80}, Rect{150, 400, 50, 80}, Rect{440, 400, 60, 80}})
    EXPECT_EQ(count(px, outside, white, 100), 0) << outside.x << "," << outside.y;
}

TEST_F(SoftwareDraw, WrappedCaptionsBreakBetweenWordsAndStayReadable) {
  open(720, 1280);
  struct Case {
    const char* what;
    const char* text;
    Rect box;
    float minSize;
    std::vector<std::string> lines;
    float smallest, largest;  // the size set
  };
  // An empty `lines` leaves the breaks unchecked. The upper bound of 39 for the long word proves
  // that it shrank from 40, and equal bounds pin the size.
  const Case cases[] = {
      {"two words take two lines rather than split one",
       "Смотреть видео",
       {0, 0, 190, 110},
       22,
       {"Смотреть", "видео"},
       22,
       40},
      {"a short caption keeps its size", "Again", {0, 0, 190, 110}, 22, {"Again"}, 40, 40},
      {"one long word shrinks, whole", "Geschwindigkeit", {0, 0, 260, 110}, 22, {"Geschwindigkeit"}, 22, 39},
      {"no smaller than readable, even when that does not fit",
       "Ein sehr langer Text der nie passt",
       {0, 0, 120, 40},
       22,
       {},
       22,
       22},
      {"without a readable size: a third of the size",
       "Ein sehr langer Text der nie passt",
       {0, 0, 120, 40},
       0,
       {},
       40.0f / 3,
       40.0f / 3 + 0.5f},
  };
  painter->begin(ui.fit());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextStyle style;
    style.size = 40;
    style.bold = true;
    style.wrap = true;
    style.shrinkToFit = true;
    style.minSize = c.minSize;
    // Asks the painter for the layout directly, so chosen lines and size can be checked without
    // drawing.
    SdlPainter::TextFit fit = painter->fitText(c.text, c.box, style);
    if (!c.lines.empty()) {
      EXPECT_EQ(fit.lines, c.lines);
    }
    EXPECT_GE(fit.size, c.smallest - 1e-3f);
    EXPECT_LE(fit.size, c.largest + 1e-3f);
    // Whatever the size, every line is a run of whole words of the text.
    const std::string padded = std::string(" ") + c.text + " ";
    // The added spaces let the first and last words match like the others: " видео " is found,
    // while a fragment such as " Смотр " is not.
    for (const std::string& line : fit.lines)
      EXPECT_NE(padded.find(" " + line + " "), std::string::npos) << "'" << line << "' splits a word";
  }
}

TEST_F(SoftwareDraw, TheReferenceIsLetterboxedInAWideWindow) {
  open(400, 400);  // scale 0.3125, bars 87.5 pixels wide on each side
  auto& corner = ui.add<Panel>("corner");
  corner.place({0, 0}, {0, 0}, {160, 160});
  corner.cornerRadius = 0;
  corner.setColor(hexColor(0xF0D020FF));
  // draw() is not used here because the bars have to be painted after the widgets and before the
  // pixels are read.
  SDL_SetRenderDrawColor(renderer, 0x20, 0x40, 0x60, 0xFF);
  SDL_RenderClear(renderer);
  painter->draw(ui);
  Color bars = hexColor(0x000000FF);
  painter->fillLetterbox(bars);
  Pixels px = *readPixels(renderer);
  // The reference is 225 pixels wide here, from 87.5 to 312.5. The panel's 160 units become 50
  // pixels and end at 137.5, which places the samples at 80, 112, 140 and 320.
  EXPECT_TRUE(near(px.at(112, 25), corner.color())) << hex(px.at(112, 25));
  EXPECT_TRUE(near(px.at(80, 25), bars));
  EXPECT_TRUE(near(px.at(320, 200), bars));
  EXPECT_TRUE(near(px.at(200, 200), kBackground));
  EXPECT_TRUE(near(px.at(140, 25), kBackground));  // just right of the panel
}

TEST_F(SoftwareDraw, AHeldButtonIsDrawnSmallerAndDarker) {
  open(720, 1280);
  auto& b = ui.add<Button>("b");
  b.place({0, 0}, {100, 100}, {200, 100});
  // Without an outline, the sample 3 pixels in from the left edge shows the button's fill.
  b.outlineWidth = 0;
  b.setColor(hexColor(0xFFC020FF));
  Pixels rest = draw();
  EXPECT_TRUE(near(rest.at(103, 150), b.color())) << hex(rest.at(103, 150));
  ui.pointerDown({200, 150});
  Pixels held = draw();
  // The button's half width is 100, so this spot is bared only if the held button is drawn at less
  // than 0.97 of its size about its centre.
  EXPECT_TRUE(near(held.at(103, 150), kBackground)) << hex(held.at(103, 150));  // shrunk away
  Color dark = multiply(b.color(), b.pressedTint);
  EXPECT_TRUE(near(held.at(200, 150), dark)) << hex(held.at(200, 150));
  ui.pointerUp({200, 150});
  Pixels after = draw();
  // Exact equality, not near(): release has to bring back the resting look by the very next draw.
  EXPECT_EQ(after.at(103, 150), rest.at(103, 150));
}

TEST_F(SoftwareDraw, ScrollViewsClipTheirContent) {
  open(720, 1280);
  auto& view = ui.add<ScrollView>("view");
  view.place({0, 0}, {0, 0}, {300, 300});
  auto& item = view.content().add<Panel>("item");
  item.place({0, 0}, {0, 200}, {300, 300});
  item.cornerRadius = 0;
  item.setColor(hexColor(0xFF00FFFF));
  Pixels px = draw();
  EXPECT_TRUE(near(px.at(150, 250), item.color()));
  // The item spans 200 to 500 in the content but the view ends at 300, so this point is inside the
  // item and must be clipped.
  EXPECT_TRUE(near(px.at(150, 350), kBackground)) << hex(px.at(150, 350));
  // A negative offset moves the content up: the item now spans 50 to 350 and covers y = 100, which
  // was empty before.
  view.setContentOffset({0, -150});
  px = draw();
  EXPECT_TRUE(near(px.at(150, 100), item.color()));
}

TEST_F(SoftwareDraw, ImagesDrawNamedSpritesAndCutThemByFillAmount) {
  open(720, 1280);
  // A solid sprite made in memory needs no image file, and stretching it to any shape leaves its
  // colour unchanged.
  ASSERT_TRUE(sprites->generate("green", 64, 64, [](SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 0x30, 0xD0, 0x50, 0xFF);
    SDL_RenderFillRect(r, nullptr);
  }));
  auto& across = ui.add<Image>("across", "green");
  across.place({0, 0}, {0, 0}, {200, 100});
  across.fillMethod = FillMethod::Horizontal;
  across.setFillAmount(0.5f);
  auto& up = ui.add<Image>("up", "green");
  up.place({0, 0}, {300, 0}, {100, 200});
  up.fillMethod = FillMethod::Vertical;
  // Vertical filling starts at the bottom: a quarter of 200 covers 150 to 200, so 190 is painted
  // and 100 is not.
  up.setFillAmount(0.25f);
  auto& tinted = ui.add<Image>("tinted", "green");
  tinted.place({0, 0}, {500, 0}, {100, 100});
  tinted.setColor({1, 0, 1, 1});  // the tint multiplies channel by channel
  Pixels px = draw();
  Color green = hexColor(0x30D050FF);
  EXPECT_TRUE(near(px.at(50, 50), green)) << hex(px.at(50, 50));
  EXPECT_TRUE(near(px.at(150, 50), kBackground)) << hex(px.at(150, 50));
  EXPECT_TRUE(near(px.at(350, 190), green)) << hex(px.at(350, 190));  // bottom quarter
  EXPECT_TRUE(near(px.at(350, 100), kBackground)) << hex(px.at(350, 100));
  // Green 0x30D050 times the tint (1, 0, 1) keeps red and blue and drops the green channel, giving
  // 0x300050.
  EXPECT_TRUE(near(px.at(550, 50), hexColor(0x300050FF))) << hex(px.at(550, 50));
}

TEST_F(SoftwareDraw, AMissingSpriteLogsOnceAndDrawsNothing) {
  open(720, 1280);
  testing::LogCapture log;
  auto& img = ui.add<Image>("img", "no_such_sprite");
  img.place({0, 0}, {0, 0}, {100, 100});
  img.setColor({1, 1, 1, 1});
  Pixels px = draw();
  // The second frame asks for the missing sprite again; a message logged on every frame would
  // bring the error count to 2.
  draw();
  EXPECT_EQ(log.errors(), 1) << log.text();
  EXPECT_NE(log.text().find("no_such_sprite"), std::string::npos);
  EXPECT_TRUE(near(px.at(50, 50), kBackground));
}

TEST_F(SoftwareDraw, CapturesArePngFilesOfTheWholeTarget) {
  open(360, 640);
  auto& p = ui.add<Panel>("p");
  // At half scale the panel covers the top 320 of 640 rows, so the file holds both panel and
  // background, and a flipped picture would be noticed.
  p.place({0, 0}, {0, 0}, {720, 640});
  p.cornerRadius = 0;
  p.setColor(hexColor(0x11AA33FF));
  draw();
  testing::TempDir dir;
  std::string path = (dir.path() / "shot.png").string();
  ASSERT_TRUE(captureToPng(renderer, path));
  int w = 0, h = 0, n = 0;
  // The final 4 asks for four channels whatever the file stores, which the pixel lookup below
  // relies on.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 640);
  auto at = [&](int x, int y) { return data + (y * w + x) * 4; };
  EXPECT_EQ(at(100, 100)[0], 0x11);
  EXPECT_EQ(at(100, 100)[1], 0xAA);
  EXPECT_EQ(at(100, 100)[3], 0xFF);
  EXPECT_EQ(at(100, 500)[2], 0x60);  // the background below the panel
  stbi_image_free(data);

  // Started after the successful capture, so only the failed one is counted. Its folder does not
  // exist, and the failure must be both returned and logged.
  testing::LogCapture log;
  EXPECT_FALSE(captureToPng(renderer, (dir.path() / "missing" / "shot.png").string()));
  EXPECT_EQ(log.errors(), 1);
}

TEST_F(SoftwareDraw, ChangingTextDoesNotPileUpTextures) {
  open(180, 320);
  auto& score = ui.add<Label>("score", "0", 40);
  score.place({0.5f, 0.5f}, {0, 0}, {300, 60});
  for (int i = 0; i < 250; ++i) {
    // Multiples of 37 never repeat, so each of the 250 frames needs a line that has not been set
    // before.
    score.setText(std::to_string(i * 37));  // a counting score: new text every frame
    draw();
  }
  // Shows that lines really are cached; otherwise an empty cache would meet the upper bound below.
  // Staying under 100 after 250 texts means old lines are dropped.
  EXPECT_GT(text->cachedLines(), 0u);
  EXPECT_LT(text->cachedLines(), 100u);
}

}  // namespace
}  // namespace rf::ui
