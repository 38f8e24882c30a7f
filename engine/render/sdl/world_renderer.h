#pragma once
// Draws what a scene's drawing components hold (shapes, sprites, lines, trails, particles)
// through an orthographic Camera with SDL2's 2D renderer. Everything visible is gathered,
// put in sorting order (ties in the order the objects were made), culled against the
// view and sent as batched triangle geometry.
//
//   SdlWorldRenderer world(renderer, sprites);
//   world.drawScene(engine.scene());   // every camera, off-screen ones into their targets

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/particle_look.h"
#include "engine/render/sdl/geometry_batch.h"
#include "engine/ui/geometry.h"
#include "engine/ui/sdl/capture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace rf {

class Camera;
class Component;
class GameObject;
class Scene;
class ShapeRenderer;
class SpriteRenderer;
class LineRenderer;
class TrailRenderer;
class ParticleSystem;

namespace ui {
class TextureLibrary;
}

/// Where particles sit among the sorted drawings; the game sorts its own drawings around it.
inline constexpr int kParticleSortingOrder = 40;

/// A world-to-pixel mapping with the world box it shows.
struct WorldView {
  /// World units (x right, y up) to target pixels (y down).
  ui::Affine worldToPixel;
  /// What is drawn: the world box seen, and the z range in front of the camera.
  Vec3 min, max;
  int cullingMask = -1;
  /// Pixels per world unit (for widths and tessellation).
  float pixelsPerUnit = 1;
};

class SdlWorldRenderer {
 public:
  struct Stats {
    /// Drawing components found on active objects this frame.
    int candidates = 0;
    /// Drawn, and skipped for lying outside the view (or its layer not being seen).
    int drawn = 0;
    int culled = 0;
    size_t triangles = 0;
    size_t vertices = 0;
    /// Calls into the renderer (geometry and rectangle fills).
    int batches = 0;
  };

  /// The renderer and the sprites it draws from; render targets of cameras are added to
  /// `sprites` under their names, so widgets can show them like any sprite.
  SdlWorldRenderer(SDL_Renderer* renderer, ui::TextureLibrary& sprites);
  ~SdlWorldRenderer();
  SdlWorldRenderer(const SdlWorldRenderer&) = delete;
  SdlWorldRenderer& operator=(const SdlWorldRenderer&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  /// Fills shapes through the renderer's rectangle fill where it can (on by default for
  /// SDL's software renderer, whose triangles cost per pixel of their bounding box); off
  /// draws everything as triangles, as on the GPU renderers.
  void setFastFills(bool on) { batch_.setOpaqueFastPath(on); }
  bool fastFills() const { return batch_.opaqueFastPath(); }

  /// Every enabled camera in ascending depth (equal depths in creation order): those with
  /// a render target fill it, the others draw into the whole current target.
  void drawScene(const Scene& scene);
  /// One camera into the current target, inside `viewport` (pixels; null: all of it),
  /// which it first fills with the camera's background colour. The camera's aspect
  /// follows the viewport, as the screen's does.
  void drawCamera(const Scene& scene, Camera& camera, const SDL_Rect* viewport = nullptr);
  /// Fills the camera's named render target (made on first use) and answers it; null when
  /// the camera has no target name or the texture cannot be made.
  SDL_Texture* renderToTarget(const Scene& scene, Camera& camera);
  /// Size in pixels of a named render target; a change remakes it. Unless set, a target is
  /// 512 pixels on its long side in the shape of the camera's aspect when first drawn.
  void setTargetSize(std::string_view name, int width, int height);
  SDL_Texture* target(std::string_view name) const;

  /// Draws the drawing components of `root` and its active subtree (a template works as
  /// well as a live object), fitted with `marginPixels` inside `box` of the current target.
  /// Drawings sorted below `frameMinOrder` are drawn but left out of the fit (a level's
  /// sky). Answers false when nothing under it draws.
  bool drawObjectFitted(const GameObject& root, const SDL_Rect& box, float marginPixels = 0,
                        int frameMinOrder = std::numeric_limits<int>::min());
  /// Draws through any mapping (no background fill).
  void drawWithView(const Scene& scene, const WorldView& view);

  /// The camera's view of a `width` x `height` viewport at (x, y).
  static WorldView cameraView(const Camera& camera, float x, float y, float width, float height);

  /// The looks of particle effects by name: the game registers its own.
  EffectLooks& effectLooks() { return effectLooks_; }

  /// What the last draw call did.
  const Stats& lastStats() const { return stats_; }

  /// The camera drawn off-screen into a `width` x `height` image.
  std::optional<ui::Pixels> renderCameraPixels(const Scene& scene, Camera& camera, int width, int height);
  /// The same written as PNG; logs and answers false on failure.
  [[nodiscard]] bool captureCamera(const Scene& scene, Camera& camera, int width, int height, const std::string& path);

 private:
  enum class Kind : uint8_t { None, Shape, Sprite, Line, Trail, Particles };
  struct Item {
    int order;
    uint64_t serial;
    int index;  // component position within its object
    Kind kind;
    const Component* component;
    int xform;  // into xforms_
    Vec3 min, max;
  };
  struct Xform {
    ui::Affine world;
    float z;
  };
  struct Target {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;  // 0: from the camera
  };

  void collectObject(const GameObject& obj, const ui::Affine& parent, float parentZ, float parentScaleZ, bool scene);
  void collectScene(const Scene& scene);
  void addItem(Kind kind, const Component& c, int index, const GameObject& obj, int xform);
  bool itemBounds(Item& item) const;
  bool inView(const Item& item, const WorldView& view) const;
  void drawItems(const WorldView& view, bool cull);
  void drawShape(const ShapeRenderer& s, const ui::Affine& toPixels, const WorldView& view);
  void drawSprite(const SpriteRenderer& s, const ui::Affine& toPixels);
  void drawLine(const LineRenderer& l, const ui::Affine& toPixels, const WorldView& view);
  void drawTrail(const TrailRenderer& t, const WorldView& view);
  void drawParticles(const ParticleSystem& p, const WorldView& view);
  /// The sprite's texture, binding it into the batch, and its normalised region.
  SDL_Texture* spriteTexture(std::string_view name, ui::Rect& uv);
  void shapeContour(const ShapeRenderer& s, const ui::Affine& toPixels, std::vector<ui::Vec2>& out) const;
  void beginDraw();
  void endDraw();

  SDL_Renderer* renderer_;
  ui::TextureLibrary& sprites_;
  GeometryBatch batch_;
  Stats stats_;
  std::vector<Item> items_;
  std::vector<Xform> xforms_;
  std::unordered_map<std::type_index, Kind> kinds_;
  std::map<std::string, Target, std::less<>> targets_;
  std::set<std::string, std::less<>> missingSprites_;
  EffectLooks effectLooks_;
  // Scratch.
  std::vector<ui::Vec2> contour_, uvs_;
  std::vector<float> widths_, alphas_;
};

/// The pixels of a render target (null: the renderer's default target). Logs and answers
/// nothing when they cannot be read.
std::optional<ui::Pixels> readTargetPixels(SDL_Renderer* renderer, SDL_Texture* target);
/// readTargetPixels then the PNG writer; logs and answers false on failure.
[[nodiscard]] bool captureTargetPng(SDL_Renderer* renderer, SDL_Texture* target, const std::string& path);

}  // namespace rf
