#pragma once
// Sprites by name for the SDL drawing: the art is drawn by code at start-up into textures
// and handed out here.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;

namespace rf::ui {

/// A sprite is a region of a texture, in texture pixels.
struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
};

class TextureProvider {
 public:
  virtual ~TextureProvider() = default;
  /// The sprite of that name, or nothing when there is none.
  virtual std::optional<SpriteTexture> sprite(std::string_view name) = 0;
};

/// Owns named textures (and regions of them) made for one renderer.
class TextureLibrary : public TextureProvider {
 public:
  explicit TextureLibrary(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureLibrary() override;
  TextureLibrary(const TextureLibrary&) = delete;
  TextureLibrary& operator=(const TextureLibrary&) = delete;

  /// Takes ownership of the texture; replaces (and frees) one of the same name.
  void add(std::string name, SDL_Texture* texture);
  /// A transparent w x h texture drawn by `draw` with the renderer aimed at it. Logs and
  /// answers false when the renderer cannot draw into textures.
  bool generate(std::string name, int w, int h, const std::function<void(SDL_Renderer*)>& draw);
  /// Another name for a part of an added texture (a sheet of icons).
  bool addRegion(std::string name, std::string_view textureName, int x, int y, int w, int h);
  bool has(std::string_view name) const { return sprites_.find(name) != sprites_.end(); }
  size_t size() const { return sprites_.size(); }

  std::optional<SpriteTexture> sprite(std::string_view name) override;

  /// Asked once for each name `sprite` does not find: it may make that sprite (with
  /// `generate` or `add`) and answers whether it did. The drawing in progress keeps its
  /// render target.
  using Maker = std::function<bool(std::string_view name)>;
  void setMaker(Maker maker) { maker_ = std::move(maker); }

 private:
  SDL_Renderer* renderer_;
  Maker maker_;
  /// The names the maker was asked for, so a name it cannot make costs one try.
  std::set<std::string, std::less<>> asked_;
  std::map<std::string, SDL_Texture*, std::less<>> owned_;
  std::map<std::string, SpriteTexture, std::less<>> sprites_;
};

}  // namespace rf::ui
