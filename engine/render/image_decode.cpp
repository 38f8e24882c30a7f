#include "engine/render/image_decode.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>
#include <cstring>
#include <string>

namespace rf {

namespace {

uint32_t bigEndian32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

/// A PNG without its empty data ("IDAT") chunks, or nothing when it has none (or is no PNG).
/// They carry no pixels, and the decoder copies from a null buffer when one comes before
/// any data. Chunks past a damaged length are kept as they are for the decoder to refuse.
std::optional<std::string> withoutEmptyDataChunks(std::string_view bytes) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (bytes.substr(0, kSignature.size()) != kSignature) return std::nullopt;
  std::optional<std::string> kept;
  size_t at = kSignature.size(), copied = 0;
  while (bytes.size() - at >= 12) {
    const uint32_t length = bigEndian32(bytes.data() + at);
    if (length > bytes.size() - at - 12) break;
    if (length == 0 && bytes.substr(at + 4, 4) == "IDAT") {
      if (!kept) kept.emplace();
      kept->append(bytes.substr(copied, at - copied));
      copied = at + 12;
    }
    at += 12 + length;
  }
  if (kept) kept->append(bytes.substr(copied));
  return kept;
}

}  // namespace

std::optional<DecodedImage> decodeImage(std::string_view bytes, int maxSide) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const std::optional<std::string> cleaned = withoutEmptyDataChunks(bytes);
  if (cleaned) bytes = *cleaned;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) return std::nullopt;
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) return std::nullopt;
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) return std::nullopt;
  DecodedImage image;
  image.width = w;
  image.height = h;
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace rf
