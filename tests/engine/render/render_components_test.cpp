/*
 * Loads render components from JSON templates and checks their fields on the instantiated copy,
 * then tests the behaviour of shapes, trails, animators and the sprite registry directly. The
 * fixture registers the component types with its engine first, since a template names them by
 * type. Tests that depend on time drive the same engine with a headless loop at 0.1 s a frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/headless.h"
#include "engine/core/scene.h"
#include "engine/core/template_library.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite_registry.h"

namespace rf {
namespace {

class RenderComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override { registerRenderComponents(engine.components()); }
  // Parses the text and hands it to the engine's template library. Malformed JSON throws from
  // `parse`, while a bad field comes back as an error in the result.
  TemplateResult load(const char* text) { return engine.templates().load(nlohmann::json::parse(text), "test.json"); }
  Engine engine;
};

TEST_F(RenderComponentsTest, TemplateFieldsSurviveLoadAndClone) {
  // The values are chosen to be easy to tell apart, so a field that is dropped or mixed up with
  // another shows in the checks below.
  auto r = load(R"({"name": "Thing", "children": [
    {"name": "Cam", "components": [{"type": "Camera", "orthographicSize": 12, "aspect": 1, "depth": 2,
       "backgroundColor": "#102030ff", "renderTarget": "minimap", "cullingMask": 5}]},
    {"name": "Body", "components": [
       {"type": "ShapeRenderer", "shape": "capsule", "size": [0.4, 1.2], "fillColor": "#ff0000ff",
        "outlineColor": "#000000ff", "outlineWidth": 0.08, "sortingOrder": 7, "visible": false, "sprite": "skin"},
       {"type": "SpriteRenderer", "sprite": "coin", "color": "#00ff0080", "sortingOrder": -2, "flipX": true,
        "size": [2, 3]},
       {"type": "LineRenderer", "points": [[0, 0], [1, 1]], "width": 0.3, "useWorldSpace": false},
       {"type": "TrailRenderer", "time": 0.4, "width": 0.5, "emitting": false},
       {"type": "Animator", "states": [{"name": "Idle", "length": 2}, {"name": "Hit", "length": 0.5, "loop": false}],
        "defaultState": "Idle", "speed": 1.5}]},
    {"name": "Fx", "components": [{"type": "ParticleSystem", "effect": "dust", "duration": 2, "looping": true,
       "playOnAwake": false, "startLifetime": 0.7, "startSpeed": 3, "startSize": 0.2, "rateOverTime": 40,
       "burstCount": 4, "spreadAngle": 90, "gravityModifier": 0.5, "maxParticles": 50, "randomness": 0}]}
  ]})");
  ASSERT_TRUE(r) << r.error;
  // The checks read this instance and not the template, so a field has to survive both parsing and
  // cloning. The position (3, 4) matters for the line points further down.
  GameObject& o = engine.scene().instantiate(*r.root, {3, 4, 0}, 0);

  auto* cam = o.transform().find("Cam")->gameObject().getComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 12);
  EXPECT_FLOAT_EQ(cam->aspect, 1);
  EXPECT_FLOAT_EQ(cam->depth, 2);
  EXPECT_EQ(cam->renderTarget, "minimap");
  EXPECT_EQ(cam->cullingMask, 5);
  // Colours are written as hex bytes in the order red, green, blue, alpha: 0x30 is 48, so blue is
  // about 0.188.
  EXPECT_NEAR(cam->backgroundColor.b, 0x30 / 255.0f, 1e-4f);

  GameObject& body = o.transform().find("Body")->gameObject();
  auto* shape = body.getComponent<ShapeRenderer>();
  EXPECT_EQ(shape->shape, ShapeKind::Capsule);
  // A size of two numbers fills x and y and leaves z at 0.
  EXPECT_EQ(shape->size, (Vec3{0.4f, 1.2f, 0}));
  EXPECT_EQ(shape->fillColor, (Color{1, 0, 0, 1}));
  EXPECT_EQ(shape->outlineColor, (Color{0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(shape->outlineWidth, 0.08f);
  EXPECT_EQ(shape->sortingOrder, 7);
  EXPECT_FALSE(shape->visible);
  EXPECT_EQ(shape->sprite, "skin");
  auto* sprite = body.getComponent<SpriteRenderer>();
  EXPECT_EQ(sprite->sprite, "coin");
  EXPECT_EQ(sprite->sortingOrder, -2);
  EXPECT_TRUE(sprite->flipX);
  // `flipY` is absent from the template, so this checks that it stays false and does not follow
  // `flipX`.
  EXPECT_FALSE(sprite->flipY);
  EXPECT_NEAR(sprite->color.a, 128 / 255.0f, 1e-4f);
  EXPECT_EQ(sprite->size, (Vec3{2, 3, 0}));
  auto* line = body.getComponent<LineRenderer>();
  ASSERT_EQ(line->positionCount(), 2u);
  // With `useWorldSpace` false the point (1, 1) is offset by the instance's position (3, 4),
  // giving (4, 5).
  EXPECT_EQ(line->worldPoints()[1], (Vec3{4, 5, 0})) << "local points follow the transform";
  auto* trail = body.getComponent<TrailRenderer>();
  EXPECT_FLOAT_EQ(trail->time, 0.4f);
  EXPECT_FALSE(trail->emitting);
  auto* anim = body.getComponent<Animator>();
  EXPECT_EQ(anim->currentState(), "Idle") << "the default state plays on enable";
  EXPECT_FLOAT_EQ(anim->speed, 1.5f);
  ASSERT_EQ(anim->states.size(), 2u);
  EXPECT_FALSE(anim->states[1].loop);

  auto* fx = o.transform().find("Fx")->gameObject().getComponent<ParticleSystem>();
  EXPECT_EQ(fx->effect, "dust");
  EXPECT_TRUE(fx->looping);
  EXPECT_FALSE(fx->isPlaying()) << "playOnAwake false";
  EXPECT_FLOAT_EQ(fx->rateOverTime, 40);
  EXPECT_EQ(fx->burstCount, 4);
  EXPECT_EQ(fx->maxParticles, 50);
  EXPECT_FLOAT_EQ(fx->gravityModifier, 0.5f);
}

TEST_F(RenderComponentsTest, UnknownShapeIsALoadError) {
  auto r = load(R"({"name": "Bad", "components": [{"type": "ShapeRenderer", "shape": "star"}]})");
  EXPECT_FALSE(r);
  // The error carries the path to the field inside the JSON as well as the bad value, so a
  // template's author can find the place.
  EXPECT_NE(r.error.find("/components/0/shape"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("star"), std::string::npos) << r.error;
}

TEST_F(RenderComponentsTest, ShapeBoundsFollowTheTransformAndIncludeTheOutline) {
  GameObject& o = engine.scene().createObject("Plank");
  o.transform().setPosition({10, 0, 0});
  o.transform().setRotation(90);
  auto& s = o.addComponent<ShapeRenderer>();
  s.size = {4, 1, 0};
  s.outlineWidth = 0.2f;
  // Turned by 90 degrees, the 4 by 1 box is 1 wide and 4 high. Half of the 0.2 outline lies
  // outside the edge, so the left side is 10 - 0.5 - 0.1 = 9.4 and the top is 2 + 0.1 = 2.1.
  Vec3 mn, mx;
  s.worldBounds(mn, mx);
  EXPECT_NEAR(mn.x, 10 - 0.5f - 0.1f, 1e-4f);
  EXPECT_NEAR(mx.y, 2 + 0.1f, 1e-4f) << "the long side stands upright";

  // A capsule's size covers its round ends too: 3 high means 1.5 up from the centre, before the
  // outline's 0.1.
  s.shape = ShapeKind::Capsule;
  s.size = {1, 3, 0};
  o.transform().setRotation(0);
  s.worldBounds(mn, mx);
  EXPECT_NEAR(mx.y, 1.5f + 0.1f, 1e-4f);
  EXPECT_NEAR(mx.x, 10 + 0.5f + 0.1f, 1e-4f);
}

TEST_F(RenderComponentsTest, TrailForgetsPointsOlderThanItsTime) {
  HeadlessLoop loop(engine, 0.1f);
  GameObject& o = engine.scene().createObject("Comet");
  auto& trail = o.addComponent<TrailRenderer>();
  // Lies between three and four frames of 0.1 s, so no point sits right on the age limit when the
  // count is taken.
  trail.time = 0.35f;
  for (int i = 1; i <= 10; ++i) {
    // The move comes before the frame, so frame i records x = i.
    o.transform().setPosition({static_cast<float>(i), 0, 0});
    loop.frame();
  }
  // Recorded once per frame; only the last 0.35 s (four points) remain.
  ASSERT_EQ(trail.recordedPoints().size(), 4u);
  // After the tenth frame the points at x = 7, 8, 9 and 10 are 0.3, 0.2, 0.1 and 0 s old, and the
  // oldest is kept at the front.
  EXPECT_EQ(trail.recordedPoints().front().position.x, 7);
  // Switching off emission stops new points, but the old ones must still age away: 0.5 s is longer
  // than the 0.35 s they last.
  trail.emitting = false;
  loop.advance(0.5);
  EXPECT_TRUE(trail.recordedPoints().empty());
}

TEST_F(RenderComponentsTest, AnimatorKeepsItsStateOnAnUnknownName) {
  HeadlessLoop loop(engine, 0.1f);
  GameObject& o = engine.scene().createObject("Dancer");
  auto& a = o.addComponent<Animator>();
  // Each state is a name, a length in seconds and whether it loops.
  a.states = {{"Walk", 1, true}, {"Fall", 0.5f, false}};
  a.play("Walk");
  loop.advance(0.5);
  // An unknown name must leave both the state and its time alone: half a second into the
  // one-second Walk is still 0.5.
  a.play("Moonwalk");
  EXPECT_EQ(a.currentState(), "Walk");
  EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-4f);
  a.play("Fall");
  // Twice the length of Fall. Without looping the normalized time stops at 1 and does not wrap,
  // and the state still counts as playing.
  loop.advance(1);
  EXPECT_TRUE(a.isPlaying("Fall"));
  EXPECT_FLOAT_EQ(a.normalizedTime(), 1) << "a one-off state holds its last frame";
}

TEST(SpriteRegistryTest, KnowsWhatWasAdded) {
  SpriteRegistry reg;
  reg.add("coin");
  // Adding a name twice is harmless and counts once. Lookup is case-sensitive.
  reg.add("coin");
  EXPECT_TRUE(reg.has("coin"));
  EXPECT_FALSE(reg.has("Coin"));
  EXPECT_EQ(reg.size(), 1u);
}

}  // namespace
}  // namespace rf
