#pragma once
// Reading back what a renderer drew, and saving it as PNG.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace rf::ui {

/// Straight RGBA, 4 bytes a pixel, rows top to bottom.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  uint32_t at(int x, int y) const;  ///< 0xRRGGBBAA
};

/// The whole current target of the renderer (call before presenting). Logs and answers
/// nothing when the renderer cannot read back.
std::optional<Pixels> readPixels(SDL_Renderer* renderer);
/// Writes a PNG; with `opaque` every alpha is written as 255 (a screen has no holes).
/// Logs and answers false on failure.
[[nodiscard]] bool savePng(const Pixels& pixels, const std::string& path, bool opaque = true);
/// The PNG file's bytes, for callers that store images themselves.
std::vector<uint8_t> encodePng(const Pixels& pixels, bool opaque = true);
/// readPixels then savePng.
[[nodiscard]] bool captureToPng(SDL_Renderer* renderer, const std::string& path);

}  // namespace rf::ui
