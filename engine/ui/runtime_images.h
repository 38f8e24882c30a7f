#pragma once
// Pictures the game makes while it runs (a saved pack's thumbnail read back from its PNG),
// kept as RGBA pixels under a sprite name. The window uploads each new or changed one to
// a texture of that name before it draws, so an image widget shows it like any sprite.
//
//   RuntimeImages::of(engine).set("packThumb2", 200, 200, std::move(rgba));
//   image.sprite = "packThumb2";

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace rf::ui {

class RuntimeImages {
 public:
  struct Picture {
    int width = 0, height = 0;
    /// Four bytes a pixel, rows top first.
    std::vector<uint8_t> rgba;
    /// Bumped on every change; the window compares it with what it uploaded.
    uint64_t version = 0;
  };

  /// The engine's images, made on first use.
  static RuntimeImages& of(Engine& engine) {
    if (RuntimeImages* r = engine.get<RuntimeImages>()) return *r;
    return engine.emplace<RuntimeImages>();
  }

  /// Stores or replaces a picture; false (nothing stored) when the pixels do not fill it.
  bool set(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
    Picture& p = pictures_[std::move(name)];
    p.width = width;
    p.height = height;
    p.rgba = std::move(rgba);
    p.version = ++version_;
    return true;
  }
  const Picture* find(std::string_view name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, Picture, std::less<>>& all() const { return pictures_; }
  /// Advances with every change of any picture.
  uint64_t version() const { return version_; }

 private:
  std::map<std::string, Picture, std::less<>> pictures_;
  uint64_t version_ = 0;
};

}  // namespace rf::ui
