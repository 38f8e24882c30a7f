/*
 * Reads a renderer's target back as RGBA bytes, compresses them to PNG in memory and writes the
 * bytes to a file. Pixels flow from readPixels through encodePng to savePng, and captureToPng runs
 * the whole chain. Failure travels along it as an empty optional, an empty vector or false, so
 * each stage tests the one before.
 */
#include "engine/ui/sdl/capture.h"

#include <SDL.h>

#include <cstdio>

#include "engine/core/log.h"

// Kept private to this file, so another library with its own copy cannot clash.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace rf::ui {

uint32_t Pixels::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  // With width 10, the pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::optional<Pixels> readPixels(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    log::error("ui: cannot read the screen: {}", SDL_GetError());
    return std::nullopt;
  }
  Pixels px;
  px.width = w;
  px.height = h;
  px.rgba.resize(static_cast<size_t>(w) * h * 4);
  // RGBA32 names a byte order, so R, G, B, A land in this order on any machine.
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.rgba.data(), w * 4) != 0) {
    log::error("ui: cannot read the screen: {}", SDL_GetError());
    return std::nullopt;
  }
  return px;
}

namespace {
std::vector<uint8_t> opaqueCopy(const Pixels& p) {
  std::vector<uint8_t> c = p.rgba;
  for (size_t i = 3; i < c.size(); i += 4) c[i] = 255;
  return c;
}
// The encoder's write callback: ctx is the output vector, and each chunk goes after the last.
void appendBytes(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(ctx);
  auto* b = static_cast<uint8_t*>(data);
  out->insert(out->end(), b, b + size);
}
}  // namespace

std::vector<uint8_t> encodePng(const Pixels& pixels, bool opaque) {
  std::vector<uint8_t> out;
  if (pixels.width <= 0 || pixels.height <= 0) return out;
  std::vector<uint8_t> data = opaque ? opaqueCopy(pixels) : pixels.rgba;
  stbi_write_png_to_func(appendBytes, &out, pixels.width, pixels.height, 4, data.data(), pixels.width * 4);
  return out;
}

bool savePng(const Pixels& pixels, const std::string& path, bool opaque) {
  std::vector<uint8_t> png = encodePng(pixels, opaque);
  if (png.empty()) {
    log::error("ui: cannot encode a {}x{} image for {}", pixels.width, pixels.height, path);
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    log::error("ui: cannot write {}", path);
    return false;
  }
  bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // Closing flushes buffered bytes and can fail too; fclose stands first so that a short write
  // still closes the file.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) log::error("ui: cannot write {}", path);
  return ok;
}

bool captureToPng(SDL_Renderer* renderer, const std::string& path) {
  std::optional<Pixels> px = readPixels(renderer);
  return px && savePng(*px, path);
}

}  // namespace rf::ui
