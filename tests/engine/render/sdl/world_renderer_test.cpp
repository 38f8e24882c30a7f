// The world drawn by SDL's software renderer into a plain surface: no window, no display.
// Pixels are checked where the camera's own maths says the things should land.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/particle_look.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "engine/render/sdl/world_renderer.h"
#include "engine/ui/sdl/capture.h"
#include "engine/ui/sdl/texture_provider.h"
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

namespace rf {
namespace {

// 180 by 320 has the camera's 9:16 shape. With a size of 5 the view is 10 units high, which makes
// 32 pixels a unit.
constexpr int kW = 180, kH = 320;
// The sky is the camera's background, so finding it at a point means nothing was drawn there.
constexpr Color kSky{0.2f, 0.4f, 0.6f, 1};
constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 1};
constexpr Color kGreen{0.1f, 0.8f, 0.2f, 1};
constexpr Color kInk{0.05f, 0.05f, 0.05f, 1};

// The default tolerance leaves room for rounding. Checks at edges, fades and blends pass a wider
// one.
bool near(uint32_t px, Color c, int tol = 12) { return testing::nearColor(px, c, tol); }
using testing::hex;

/// Each case runs with the software renderer's rectangle fills and with triangles only.
class WorldDraw : public ::testing::TestWithParam<bool> {
 protected:
  // Builds the renderer on a bare surface, then the sprite library and the world renderer that use
  // it, and last a camera centred on (3, 2). The test parameter picks the way of filling, so each
  // case has to give the same picture both ways.
  WorldDraw() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface_);
    sprites = std::make_unique<ui::TextureLibrary>(renderer);
    world = std::make_unique<SdlWorldRenderer>(renderer, *sprites);
    world->setFastFills(GetParam());
    GameObject& camObj = engine.scene().createObject("Camera");
    camObj.transform().setPosition({3, 2, -10});
    cam = &camObj.addComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = kSky;
  }
  ~WorldDraw() override {
    // Released in reverse order of creation: the world renderer refers to the library, and both
    // hold on to a renderer that draws into the surface.
    world.reset();
    sprites.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface_) SDL_FreeSurface(surface_);
  }

  ShapeRenderer& shape(const std::string& name, ShapeKind kind, Vec3 pos, Vec3 size, Color fill, int order = 0,
                       float rotation = 0) {
    // Adds one object with one shape to the scene. The outline is switched off, so that the
    // shape's edge is the edge of its fill; tests of outlines set the width afterwards.
    GameObject& o = engine.scene().createObject(name);
    o.transform().setPosition(pos);
    o.transform().setRotation(rotation);
    ShapeRenderer& s = o.addComponent<ShapeRenderer>();
    s.shape = kind;
    s.size = size;
    s.fillColor = fill;
    s.outlineWidth = 0;
    s.sortingOrder = order;
    return s;
  }

  // Draws the scene and reads the surface back, a null target being the renderer's own surface. A
  // failed read is recorded and gives empty pixels.
  ui::Pixels draw() {
    world->drawScene(engine.scene());
    auto px = readTargetPixels(renderer, nullptr);
    EXPECT_TRUE(px.has_value());
    return px ? *px : ui::Pixels{};
  }
  /// The pixel under a world point, through the camera's own maths.
  uint32_t at(const ui::Pixels& px, Vec3 world) const {
    // Rounds down because pixel n covers the positions from n up to n + 1. Rounding to the nearest
    // would pick the neighbour for half of the points.
    Vec3 s = cam->worldToScreen(world, kW, kH);
    return px.at(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
  }

  Engine engine;
  Camera* cam = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<ui::TextureLibrary> sprites;
  std::unique_ptr<SdlWorldRenderer> world;

 private:
  SDL_Surface* surface_ = nullptr;
};

TEST_P(WorldDraw, ShapesLandWhereTheCameraMapsThem) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  struct Case {
    const char* what;
    ShapeKind kind;
    Vec3 pos, size;
    float rotation;
    std::vector<Vec3> inside, outside;  // offsets from pos in world units
  };
  // The view is 5.625 wide (x 0.19 to 5.81) and 10 high (y -3 to 7), 32 pixels a unit.
  const Case cases[] = {
      {"box", ShapeKind::Box, {4, 3, 0}, {1, 1, 0}, 0, {{0, 0}, {0.4f, 0.4f}, {-0.4f, -0.4f}}, {{0.6f, 0}, {0, -0.6f}}},
      {"circle",
       ShapeKind::Circle,
       {1.5f, -1, 0},
       {2, 2, 0},
       0,
       {{0, 0}, {0.9f, 0}, {0, -0.9f}},
       {{0.8f, 0.8f}, {1.1f, 0}}},
      {"turned box", ShapeKind::Box, {3, 5, 0}, {3, 0.5f, 0}, 90, {{0, 1.3f}, {0, -1.3f}}, {{1, 0}, {-0.5f, 0}}},
      {"capsule",
       ShapeKind::Capsule,
       {2, 0.5f, 0},
       {0.8f, 3, 0},
       0,
       {{0, 1.3f}, {0, -1.3f}, {0.35f, 0}},
       {{0.38f, 1.45f}, {0.5f, 0}}},
  };
  for (const Case& c : cases) {
    // Removes the shape of the previous case. Destroying is deferred, so without the flush the old
    // shape could still be drawn and cover the points that should show sky.
    for (GameObject* o : engine.scene().roots())
      if (o->name() == "shape") engine.scene().destroy(*o);
    engine.scene().flushDestroys();
    shape("shape", c.kind, c.pos, c.size, kRed, 0, c.rotation);
    ui::Pixels px = draw();
    // The turned box, for instance, is 3 by 0.5 at 90 degrees, so it reaches 1.5 up and down and
    // (0, 1.3) is inside it.
    for (Vec3 d : c.inside) {
      uint32_t p = at(px, c.pos + d);
      EXPECT_TRUE(near(p, kRed)) << c.what << " at +(" << d.x << ", " << d.y << "): " << hex(p);
    }
    // Some of these points lie within the bounding box but outside the curve. On the circle, (0.8,
    // 0.8) is 1.13 from the centre with a radius of 1. On the capsule, (0.38, 1.45) is about 0.52
    // from the centre of a round end with a radius of 0.4.
    for (Vec3 d : c.outside) {
      uint32_t p = at(px, c.pos + d);
      EXPECT_TRUE(near(p, kSky)) << c.what << " at +(" << d.x << ", " << d.y << "): " << hex(p);
    }
  }
}

TEST_P(WorldDraw, OutlineIsDarkAtTheEdgeAndFillInside) {
  ShapeRenderer& s = shape("box", ShapeKind::Box, {3, 2, 0}, {2, 2, 0}, kGreen);
  s.outlineWidth = 0.25f;  // 8 pixels at 32 a unit
  s.outlineColor = kInk;
  ui::Pixels px = draw();
  EXPECT_TRUE(near(at(px, {3, 2, 0}), kGreen));
  // The box's right edge is at x = 4, so the outline covers 3.875 to 4.125 and this point is in
  // its middle.
  EXPECT_TRUE(near(at(px, {4, 2, 0}), kInk, 20)) << hex(at(px, {4, 2, 0}));
  EXPECT_TRUE(near(at(px, {3, 1, 0}), kInk, 20)) << hex(at(px, {3, 1, 0}));
  EXPECT_TRUE(near(at(px, {4.3f, 2, 0}), kSky)) << "the outline is centred on the edge";
}

TEST_P(WorldDraw, BoxWithABottomColourFadesFromTopToBottom) {
  struct Case {
    const char* what;
    float rotation;
    Color screenTop, screenBottom;
  };
  // The fade belongs to the box and not to the screen, so a half turn swaps the colours at the top
  // and bottom.
  const Case cases[] = {{"upright", 0, kRed, kBlue}, {"upside down", 180, kBlue, kRed}};
  for (const Case& c : cases) {
    for (GameObject* o : engine.scene().roots())
      if (o->name() == "band") engine.scene().destroy(*o);
    engine.scene().flushDestroys();
    // Four units high: y 0 to 4, 128 pixels.
    ShapeRenderer& s = shape("band", ShapeKind::Box, {3, 2, 0}, {2, 4, 0}, kRed, 0, c.rotation);
    // Setting a bottom colour turns the plain fill into a fade, with `fillColor` as the colour at
    // the top.
    s.bottomColor = kBlue;
    ui::Pixels px = draw();
    // 0.05 below the top edge the fade is already 1.25% on its way, which the tolerance of 16
    // covers.
    EXPECT_TRUE(near(at(px, {3, 3.95f, 0}), c.screenTop, 16)) << c.what << ": " << hex(at(px, {3, 3.95f, 0}));
    EXPECT_TRUE(near(at(px, {3, 0.05f, 0}), c.screenBottom, 16)) << c.what << ": " << hex(at(px, {3, 0.05f, 0}));
    const Color mid{(kRed.r + kBlue.r) / 2, (kRed.g + kBlue.g) / 2, (kRed.b + kBlue.b) / 2, 1};
    EXPECT_TRUE(near(at(px, {3, 2, 0}), mid)) << c.what << ": " << hex(at(px, {3, 2, 0}));
    // No step anywhere: neighbouring rows differ by a few levels at most.
    int worst = 0;
    // Steps by 1/32 of a unit, which is one pixel row.
    for (float y = 0.05f; y < 3.9f; y += 1.0f / 32) {
      uint32_t a = at(px, {3, y, 0}), b = at(px, {3, y + 1.0f / 32, 0});
      // Compares red, green and blue and skips alpha in the lowest byte. The steepest channel
      // changes by 0.8 * 255 = 204 levels over 128 rows, about 1.6 a row, so a limit of 6 allows
      // rounding but not visible bands.
      for (int shift = 8; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    EXPECT_LE(worst, 6) << c.what;
    EXPECT_TRUE(near(at(px, {4.3f, 2, 0}), kSky)) << c.what << ": nothing past the sides";
    EXPECT_TRUE(near(at(px, {3, 4.3f, 0}), kSky)) << c.what << ": nothing above";
  }
}

TEST_P(WorldDraw, SortingOrderDecidesOverlapThenCreationOrder) {
  struct Case {
    const char* what;
    int redOrder, blueOrder;
    bool redFirst;
    Color top;
  };
  // The order of creation is set against the sorting order in the first two cases, and decides
  // alone when the orders are equal.
  const Case cases[] = {
      {"higher order on top though made first", 5, 1, true, kRed},
      {"lower order below though made last", 1, 5, false, kBlue},
      {"equal orders: the later object on top", 2, 2, true, kBlue},
      {"equal orders, other way round", 2, 2, false, kRed},
      {"negative orders sort too", -3, -7, true, kRed},
  };
  for (const Case& c : cases) {
    for (GameObject* o : engine.scene().roots())
      if (o->name() != "Camera") engine.scene().destroy(*o);
    engine.scene().flushDestroys();
    if (c.redFirst) {
      shape("red", ShapeKind::Box, {3, 2, 0}, {2, 2, 0}, kRed, c.redOrder);
      shape("blue", ShapeKind::Circle, {3.5f, 2, 0}, {2, 2, 0}, kBlue, c.blueOrder);
    } else {
      shape("blue", ShapeKind::Circle, {3.5f, 2, 0}, {2, 2, 0}, kBlue, c.blueOrder);
      shape("red", ShapeKind::Box, {3, 2, 0}, {2, 2, 0}, kRed, c.redOrder);
    }
    ui::Pixels px = draw();
    // The box covers x 2 to 4 and the circle 2.5 to 4.5, so both cover 3.4. The points at 2.3 and
    // 4.3 belong to one shape each and show that the lower one is drawn as well.
    uint32_t overlap = at(px, {3.4f, 2, 0});
    EXPECT_TRUE(near(overlap, c.top)) << c.what << ": " << hex(overlap);
    EXPECT_TRUE(near(at(px, {2.3f, 2, 0}), kRed)) << c.what;
    EXPECT_TRUE(near(at(px, {4.3f, 2, 0}), kBlue)) << c.what;
  }
}

TEST_P(WorldDraw, ChildrenFollowTheirParentsTransform) {
  GameObject& parent = engine.scene().createObject("parent");
  parent.transform().setPosition({3, 2, 0});
  parent.transform().setRotation(90);
  // Scale is applied before rotation: the child's offset (1, 0) becomes (2, 0), then turns to (0,
  // 2), which puts the child at (3, 4).
  parent.transform().setLocalScale({2, 1, 1});
  GameObject& child = engine.scene().createObject("child", &parent.transform());
  child.transform().setLocalPosition({1, 0, 0});  // two units along the parent's turned x: up
  ShapeRenderer& s = child.addComponent<ShapeRenderer>();
  s.size = {0.5f, 0.5f, 0};  // 1 x 0.5 in the world, long side up
  s.fillColor = kRed;
  s.outlineWidth = 0;
  ui::Pixels px = draw();
  EXPECT_TRUE(near(at(px, {3, 4, 0}), kRed));
  // The child reaches from y 3.5 to 4.5 but only from x 2.75 to 3.25, so 4.4 is inside upwards and
  // 3.4 is outside sideways.
  EXPECT_TRUE(near(at(px, {3, 4.4f, 0}), kRed)) << "stretched along the parent's x";
  EXPECT_TRUE(near(at(px, {3.4f, 4, 0}), kSky));
  EXPECT_TRUE(near(at(px, {3, 2, 0}), kSky)) << "nothing at the parent itself";
}

TEST_P(WorldDraw, WhatIsNotSeenCostsNothing) {
  shape("seen", ShapeKind::Box, {3, 2, 0}, {1, 1, 0}, kRed);
  world->drawScene(engine.scene());
  // The cost of the one visible box, kept as the measure for the crowded scene below.
  const auto alone = world->lastStats();
  EXPECT_EQ(alone.drawn, 1);
  ASSERT_GT(alone.triangles, 0u);

  shape("far right", ShapeKind::Circle, {40, 2, 0}, {1, 1, 0}, kBlue);
  shape("below", ShapeKind::Box, {3, -30, 0}, {1, 1, 0}, kBlue);
  shape("behind the camera", ShapeKind::Box, {3, 2, -20}, {1, 1, 0}, kBlue);
  ShapeRenderer& hiddenLayer = shape("other layer", ShapeKind::Box, {3.2f, 2, 0}, {1, 1, 0}, kBlue);
  // Layer 5 is bit 5 of the culling mask. Clearing that bit hides the box, although it stands in
  // full view.
  hiddenLayer.gameObject().setLayer(5);
  cam->cullingMask = ~(1 << 5);
  shape("invisible", ShapeKind::Box, {3, 2, 0}, {1, 1, 0}, kBlue).visible = false;
  shape("inactive", ShapeKind::Box, {3, 2, 0}, {1, 1, 0}, kBlue).gameObject().setActive(false);
  shape("disabled", ShapeKind::Box, {3, 2, 0}, {1, 1, 0}, kBlue).setEnabled(false);
  ui::Pixels px = draw();
  const auto crowd = world->lastStats();
  // Five candidates are one drawn and four culled. The last three objects fail before that count,
  // being invisible, inactive or disabled.
  EXPECT_EQ(crowd.drawn, 1);
  EXPECT_EQ(crowd.culled, 4) << "far right, below, behind and on a layer the camera does not see";
  EXPECT_EQ(crowd.candidates, 5) << "hidden, inactive and disabled ones are not even gathered";
  // Equal triangles and vertices show that culled shapes are dropped before any geometry is built
  // for them.
  EXPECT_EQ(crowd.triangles, alone.triangles);
  EXPECT_EQ(crowd.vertices, alone.vertices);
  EXPECT_TRUE(near(at(px, {3, 2, 0}), kRed));

  // Just inside the edge is drawn.
  shape("edge", ShapeKind::Box, {6.2f, 2, 0}, {1, 1, 0}, kBlue);
  // The view ends at x = 5.8125 and the box begins at 5.7, so a strip of about 0.11 units is
  // enough for it to be drawn.
  world->drawScene(engine.scene());
  EXPECT_EQ(world->lastStats().drawn, 2);
}

TEST_P(WorldDraw, SpritesComeFromTheLibraryTintedAndFlipped) {
  // Left half red, right half blue.
  ASSERT_TRUE(sprites->generate("halves", 16, 8, [](SDL_Renderer* r) {
    // The fills use the byte values of kRed and kBlue, so the checks below can compare with those
    // colours.
    SDL_Rect left{0, 0, 8, 8}, right{8, 0, 8, 8};
    SDL_SetRenderDrawColor(r, 230, 25, 25, 255);
    SDL_RenderFillRect(r, &left);
    SDL_SetRenderDrawColor(r, 25, 50, 230, 255);
    SDL_RenderFillRect(r, &right);
  }));
  GameObject& o = engine.scene().createObject("sprite");
  o.transform().setPosition({3, 2, 0});
  SpriteRenderer& s = o.addComponent<SpriteRenderer>();
  s.sprite = "halves";
  // Two units by one about (3, 2): x 2 to 4 and y 1.5 to 2.5, with the seam between the halves at
  // x = 3.
  s.size = {2, 1, 0};
  ui::Pixels px = draw();
  EXPECT_TRUE(near(at(px, {2.5f, 2, 0}), kRed)) << hex(at(px, {2.5f, 2, 0}));
  EXPECT_TRUE(near(at(px, {3.5f, 2, 0}), kBlue)) << hex(at(px, {3.5f, 2, 0}));
  EXPECT_TRUE(near(at(px, {3, 2.7f, 0}), kSky)) << "one unit high";

  s.flipX = true;
  s.color = {1, 1, 1, 1};
  px = draw();
  EXPECT_TRUE(near(at(px, {2.5f, 2, 0}), kBlue));
  EXPECT_TRUE(near(at(px, {3.5f, 2, 0}), kRed));

  s.flipX = false;
  // The tint multiplies each channel: red (0.9, 0.1, 0.1) times (0, 1, 1) leaves (0, 0.1, 0.1).
  s.color = {0, 1, 1, 1};  // tint removes the red
  px = draw();
  EXPECT_TRUE(near(at(px, {2.5f, 2, 0}), Color{0, 0.1f, 0.1f, 1}, 16)) << hex(at(px, {2.5f, 2, 0}));
}

TEST_P(WorldDraw, UnknownSpriteIsLoggedOnceAndSkipped) {
  testing::LogCapture logs;
  GameObject& o = engine.scene().createObject("sprite");
  o.transform().setPosition({3, 2, 0});
  o.addComponent<SpriteRenderer>().sprite = "no_such_sprite";
  ui::Pixels px = draw();
  // A second frame asks for the same missing sprite again, and the count of errors must stay at
  // one.
  draw();
  EXPECT_EQ(logs.errors(), 1) << logs.text();
  EXPECT_NE(logs.text().find("no_such_sprite"), std::string::npos);
  EXPECT_TRUE(near(at(px, {3, 2, 0}), kSky));
}

TEST_P(WorldDraw, LinesTrailsAndParticlesDraw) {
  GameObject& lineObj = engine.scene().createObject("line");
  LineRenderer& line = lineObj.addComponent<LineRenderer>();
  line.points = {{1, 5, 0}, {5, 5, 0}};
  line.width = 0.3f;
  line.color = kGreen;

  GameObject& local = engine.scene().createObject("local line");
  local.transform().setPosition({1, -2, 0});
  LineRenderer& l2 = local.addComponent<LineRenderer>();
  // These points are relative to the object at (1, -2), so the line runs from y = -2 up to y = 1
  // and passes the checked point at -0.5.
  l2.useWorldSpace = false;
  l2.points = {{0, 0, 0}, {0, 3, 0}};
  l2.width = 0.3f;
  l2.color = kBlue;

  GameObject& fx = engine.scene().createObject("fx");
  fx.transform().setPosition({4, -1, 0});
  ParticleSystem& ps = fx.addComponent<ParticleSystem>();
  world->effectLooks().add("puff", ParticleLook{ParticleShape::Puff, 1, 2.5f, 1});
  // The name ties the particles to the look registered above. The look says how they are drawn,
  // the system where and how many.
  ps.effect = "puff";
  ps.playOnAwake = false;
  // No speed and no randomness keep the three particles on the same spot, where the test can look
  // for them.
  ps.startSpeed = 0;
  ps.startSize = 0.8f;
  ps.randomness = 0;
  ps.startColor = kRed;
  ps.emit(3);
  ASSERT_EQ(ps.particleCount(), 3u);

  GameObject& comet = engine.scene().createObject("comet");
  comet.transform().setPosition({1, -2.6f, 0});
  TrailRenderer& trail = comet.addComponent<TrailRenderer>();
  trail.width = 0.4f;
  trail.color = kGreen;
  // No loop runs in this test, so the trail is updated by hand, once at each end of the move. That
  // gives the two points a strip needs.
  trail.update();
  comet.transform().setPosition({5, -2.6f, 0});
  trail.update();
  ASSERT_EQ(trail.recordedPoints().size(), 2u);

  ui::Pixels px = draw();
  EXPECT_TRUE(near(at(px, {4.9f, -2.6f, 0}), kGreen, 30)) << "the trail is strong at its object";
  EXPECT_TRUE(near(at(px, {1.1f, -2.6f, 0}), kSky, 30)) << "and fades out at its old end";
  // The trail is 0.4 wide, so it ends at y = -2.4 and this point lies above it.
  EXPECT_TRUE(near(at(px, {4.9f, -2.25f, 0}), kSky)) << "no wider than its width";
  EXPECT_TRUE(near(at(px, {3, 5, 0}), kGreen)) << hex(at(px, {3, 5, 0}));
  EXPECT_TRUE(near(at(px, {3, 5.4f, 0}), kSky));
  EXPECT_TRUE(near(at(px, {1, -0.5f, 0}), kBlue)) << "local points follow the object";
  EXPECT_TRUE(near(at(px, {4, -1, 0}), kRed)) << "a fresh puff is its full colour";
  // 0.8 from the centre is twice the radius of a particle 0.8 across.
  EXPECT_TRUE(near(at(px, {4.8f, -1, 0}), kSky));
}

/// One still particle of `effect` at (3, 2), `size` units across.
ParticleSystem& oneParticle(Engine& engine, const std::string& effect, float size, Color color) {
  // Emission is by hand, and the particle has no speed or randomness, so it stays put at exactly
  // the size and colour asked for.
  GameObject& fx = engine.scene().createObject("fx " + effect);
  fx.transform().setPosition({3, 2, 0});
  ParticleSystem& ps = fx.addComponent<ParticleSystem>();
  ps.effect = effect;
  ps.playOnAwake = false;
  ps.startSpeed = 0;
  ps.startSize = size;
  ps.randomness = 0;
  ps.startColor = color;
  ps.emit(1);
  return ps;
}

TEST_P(WorldDraw, AGlowIsWhiteHotInTheMiddleAndLetsTheBackgroundThroughAtItsRim) {
  // Order -1 puts the green box under the glow. It reaches 2 units each way, past the glow's 1.5,
  // so there is green to compare with outside the rim.
  shape("behind", ShapeKind::Box, {3, 2, 0}, {4, 4, 0}, kGreen, -1);
  world->effectLooks().add("flash", ParticleLook{ParticleShape::Glow});
  oneParticle(engine, "flash", 3, Color{1, 0.7f, 0.2f, 0.9f});  // 1.5 units round (3, 2)
  ui::Pixels px = draw();
  // The rim point is 1.35 from the centre, nine tenths of the way out.
  const uint32_t core = at(px, {3, 2, 0}), rim = at(px, {4.35f, 2, 0});
  EXPECT_TRUE(near(core, Color{1, 1, 0.9f, 1}, 40)) << "core " << hex(core);
  // Red is the top byte and green the next. The glow has more red than green and the box the
  // opposite, so green ahead of red means the box shows through.
  const int rimRed = (rim >> 24) & 0xFF, rimGreen = (rim >> 16) & 0xFF;
  EXPECT_GT(rimGreen, rimRed) << "the box behind shows through the rim: " << hex(rim);
  EXPECT_FALSE(near(rim, kGreen, 12)) << "but the rim is drawn: " << hex(rim);
  EXPECT_TRUE(near(at(px, {4.7f, 2, 0}), kGreen)) << "nothing past the rim";
}

TEST_P(WorldDraw, EveryParticleShapeDrawsAtItsParticleAndNoFurther) {
  const struct {
    const char* what;
    ParticleShape shape;
  } cases[] = {{"disc", ParticleShape::Disc}, {"droplet", ParticleShape::Droplet},
               {"puff", ParticleShape::Puff}, {"fireball", ParticleShape::Fireball},
               {"cog", ParticleShape::Cog},   {"streak", ParticleShape::Streak},
               {"glow", ParticleShape::Glow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each shape is registered under its own name, which the particle then uses as its effect.
    world->effectLooks().add(c.what, ParticleLook{c.shape});
    ParticleSystem& ps = oneParticle(engine, c.what, 0.6f, kRed);
    ui::Pixels px = draw();
    EXPECT_FALSE(near(at(px, {3, 2, 0}), kSky)) << hex(at(px, {3, 2, 0}));
    // 1.5 units up is far beyond a particle 0.6 units across, whatever its shape.
    EXPECT_TRUE(near(at(px, {3, 3.5f, 0}), kSky)) << hex(at(px, {3, 3.5f, 0}));
    // Without this the earlier particle would still be at the same point, and the centre check
    // would pass for a shape that draws nothing.
    engine.scene().destroy(ps.gameObject());
    engine.scene().flushDestroys();
  }
}

TEST_P(WorldDraw, WideSparksDrawWithTheirFullBands) {
  // Streaks 5 pixels wide or more take the rimmed band set, the widest there is: about 10
  // pixels here.
  world->effectLooks().add("sparks", ParticleLook{ParticleShape::Streak});
  // 0.6 units is about 19 pixels of length.
  oneParticle(engine, "sparks", 0.6f, kRed);
  ui::Pixels px = draw();
  EXPECT_FALSE(near(at(px, {3, 2, 0}), kSky)) << "the spark is drawn: " << hex(at(px, {3, 2, 0}));
  // The offset (0.3, 0.1) is 9.6 pixels along and 3.2 across, inside a streak about 10 pixels
  // wide. The next point is 9.6 pixels across and so outside.
  EXPECT_FALSE(near(at(px, {3.3f, 2.1f, 0}), kSky)) << "over its length and width: " << hex(at(px, {3.3f, 2.1f, 0}));
  EXPECT_TRUE(near(at(px, {3, 2.3f, 0}), kSky)) << "and no wider than it is: " << hex(at(px, {3, 2.3f, 0}));
}

TEST_P(WorldDraw, UnknownEffectIsLoggedOnceAndDrawnAsPlainDiscs) {
  testing::LogCapture logs;
  oneParticle(engine, "no_such_effect", 0.8f, kRed);
  ui::Pixels px = draw();
  // The second draw shows that the missing look is reported once and not on each frame.
  draw();
  EXPECT_EQ(logs.errors(), 1) << logs.text();
  EXPECT_NE(logs.text().find("no_such_effect"), std::string::npos);
  EXPECT_TRUE(near(at(px, {3, 2, 0}), kRed)) << hex(at(px, {3, 2, 0}));
}

TEST_P(WorldDraw, ViewportKeepsTheDrawingInsideIt) {
  // Much larger than the view, so it would spill over the whole surface if the viewport did not
  // clip it.
  shape("huge", ShapeKind::Box, {3, 2, 0}, {100, 100, 0}, kRed, -5);
  shape("box", ShapeKind::Box, {3, 2, 0}, {1, 1, 0}, kBlue);
  // Clears to black, which is neither the camera's sky nor a shape's colour, so a pixel still
  // black was not touched.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect vp{20, 40, 100, 200};  // 20 pixels a unit, 5 wide and 10 high
  world->drawCamera(engine.scene(), *cam, &vp);
  auto px = readTargetPixels(renderer, nullptr);
  ASSERT_TRUE(px.has_value());
  // The camera takes the shape of the viewport, 100 / 200, in place of its own.
  EXPECT_NEAR(cam->aspect, 0.5f, 1e-6f);
  EXPECT_TRUE(near(px->at(70, 140), kBlue)) << "the camera's centre is the viewport's: " << hex(px->at(70, 140));
  // 15 pixels are 0.75 units. The blue box ends at 0.5, so the red one behind it shows.
  EXPECT_TRUE(near(px->at(70 + 15, 140), kRed)) << "three quarters of a unit right";
  // The viewport covers x 20 to 119 and y 40 to 239. The points at 19, 120, 39 and 240 are the
  // first pixels outside each side, and the other two are far off.
  for (auto [x, y] : {std::pair{5, 5}, {19, 140}, {120, 140}, {70, 39}, {70, 240}, {170, 300}})
    EXPECT_TRUE(near(px->at(x, y), Color{0, 0, 0, 1})) << x << "," << y << ": " << hex(px->at(x, y));
  EXPECT_FALSE(SDL_RenderIsClipEnabled(renderer)) << "the clip is given back";
}

TEST_P(WorldDraw, CameraFillsItsNamedTarget) {
  shape("box", ShapeKind::Box, {3, 2, 0}, {1, 1, 0}, kRed);
  GameObject& mapObj = engine.scene().createObject("MapCamera");
  mapObj.transform().setPosition({3, 2, -10});
  Camera& mapCam = mapObj.addComponent<Camera>();
  // Half the height again: this camera sees 2 units from top to bottom and, in a target twice as
  // wide as high, 4 across.
  mapCam.orthographicSize = 1;
  mapCam.renderTarget = "minimap";
  mapCam.backgroundColor = kGreen;
  world->setTargetSize("minimap", 40, 20);

  // One call draws both cameras: the map camera into its target and the main camera onto the
  // surface. The read that follows also needs the surface to be the current target again.
  ui::Pixels screen = draw();
  EXPECT_TRUE(near(at(screen, {3.4f, 2, 0}), kRed)) << "the main camera still draws the screen";
  SDL_Texture* target = world->target("minimap");
  ASSERT_NE(target, nullptr);
  auto sprite = sprites->sprite("minimap");
  ASSERT_TRUE(sprite.has_value()) << "widgets reach the target by its name";
  EXPECT_EQ(sprite->w, 40);
  EXPECT_EQ(sprite->h, 20);
  auto px = readTargetPixels(renderer, target);
  ASSERT_TRUE(px.has_value());
  EXPECT_EQ(px->width, 40);
  // Two units high over 20 pixels: the unit box fills the middle half, the rest is green.
  EXPECT_TRUE(near(px->at(20, 10), kRed)) << hex(px->at(20, 10));
  // At 10 pixels a unit the box covers x 15 to 25, so x = 2 is plain background.
  EXPECT_TRUE(near(px->at(2, 10), kGreen)) << hex(px->at(2, 10));
  EXPECT_NEAR(mapCam.aspect, 2.0f, 1e-6f) << "the camera takes its target's shape";

  // A target nobody sized takes the camera's shape, 512 on the long side.
  GameObject& tallObj = engine.scene().createObject("TallCamera");
  Camera& tall = tallObj.addComponent<Camera>();
  tall.renderTarget = "tall";
  tall.aspect = 0.5f;
  // With an aspect of 0.5 the height is the long side at 512, and the width is 512 * 0.5 = 256.
  ASSERT_NE(world->renderToTarget(engine.scene(), tall), nullptr);
  auto tallSprite = sprites->sprite("tall");
  ASSERT_TRUE(tallSprite.has_value());
  EXPECT_EQ(tallSprite->w, 256);
  EXPECT_EQ(tallSprite->h, 512);
}

TEST_P(WorldDraw, CaptureWritesAPngOfTheAskedSize) {
  shape("box", ShapeKind::Box, {3, 2, 0}, {1, 1, 0}, kRed);
  testing::TempDir dir;
  const std::string path = (dir.path() / "shot.png").string();
  // 90 by 120 has a shape of 0.75 against the camera's 0.5625, so an aspect that was changed and
  // not put back would be noticed.
  const float aspect = cam->aspect;
  ASSERT_TRUE(world->captureCamera(engine.scene(), *cam, 90, 120, path));
  EXPECT_EQ(cam->aspect, aspect) << "a capture leaves the camera as it was";
  int w = 0, h = 0, n = 0;
  // Asks for four channels whatever the file holds, so the pixel reader below can step by 4 bytes.
  // The data must be freed with stbi_image_free.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, 90);
  EXPECT_EQ(h, 120);
  // Packs the bytes with red on top and alpha at the bottom, the layout that `near` and `hex` are
  // given elsewhere.
  auto pixel = [&](int x, int y) {
    const unsigned char* p = data + (static_cast<size_t>(y) * w + x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
  };
  EXPECT_TRUE(near(pixel(45, 60), kRed)) << hex(pixel(45, 60));
  EXPECT_TRUE(near(pixel(2, 2), kSky)) << hex(pixel(2, 2));
  EXPECT_EQ(pixel(2, 2) & 0xFF, 0xFFu) << "a capture is opaque";
  stbi_image_free(data);

  // Capturing starts after the successful shot, so the two errors belong to the two refusals: a
  // width of 0 and a folder that does not exist.
  testing::LogCapture logs;
  EXPECT_FALSE(world->captureCamera(engine.scene(), *cam, 0, 10, path));
  EXPECT_FALSE(world->captureCamera(engine.scene(), *cam, 10, 10, (dir.path() / "no/such/dir.png").string()));
  EXPECT_EQ(logs.errors(), 2) << logs.text();
}

TEST_P(WorldDraw, ObjectFittedDrawsTheWholeTreeInsideTheBox) {
  GameObject& root = engine.scene().createObject("item");
  // Far outside the fixture camera's view, so the drawing can only appear if it is framed by the
  // object itself.
  root.transform().setPosition({100, 100, 0});
  GameObject& a = engine.scene().createObject("a", &root.transform());
  a.transform().setLocalPosition({-2, 0, 0});
  ShapeRenderer& sa = a.addComponent<ShapeRenderer>();
  sa.fillColor = kRed;
  sa.outlineWidth = 0;
  GameObject& b = engine.scene().createObject("b", &root.transform());
  b.transform().setLocalPosition({2, 0, 0});
  ShapeRenderer& sb = b.addComponent<ShapeRenderer>();
  sb.fillColor = kBlue;
  sb.outlineWidth = 0;
  GameObject& off = engine.scene().createObject("off", &root.transform());
  // If this inactive child counted, the frame would have to grow to 9 units up, and the two boxes
  // would shrink and move.
  off.transform().setLocalPosition({0, 9, 0});
  off.addComponent<ShapeRenderer>().fillColor = kGreen;
  off.setActive(false);

  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  // Five units wide into 100 pixels at (40, 100): 20 pixels a unit, nothing for "off".
  ASSERT_TRUE(world->drawObjectFitted(root, SDL_Rect{40, 100, 100, 100}));
  auto px = readTargetPixels(renderer, nullptr);
  ASSERT_TRUE(px.has_value());
  // The frame starts at x = -2.5 from the root, so the red box fills pixels 40 to 60 and the blue
  // one 120 to 140.
  EXPECT_TRUE(near(px->at(50, 150), kRed)) << hex(px->at(50, 150));
  EXPECT_TRUE(near(px->at(130, 150), kBlue)) << hex(px->at(130, 150));
  EXPECT_TRUE(near(px->at(90, 150), Color{0, 0, 0, 1})) << "the gap between them";
  EXPECT_TRUE(near(px->at(90, 110), Color{0, 0, 0, 1})) << "the inactive child is left out of drawing and framing";
  EXPECT_TRUE(near(px->at(30, 150), Color{0, 0, 0, 1})) << "nothing outside the box";

  GameObject& empty = engine.scene().createObject("empty");
  // With no shape in the tree there is nothing to frame, and the call reports false.
  EXPECT_FALSE(world->drawObjectFitted(empty, SDL_Rect{0, 0, 10, 10}));
}

// Runs each case twice, and the generator gives the two runs readable names in the test output.
INSTANTIATE_TEST_SUITE_P(Fills, WorldDraw, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "FastFills" : "Triangles"; });

}  // namespace
}  // namespace rf
