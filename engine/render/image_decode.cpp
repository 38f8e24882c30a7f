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

/// A PNG's chunks as far as its end chunk, checked before the decoder sees them. A data
/// ("IDAT") chunk longer than the bytes that follow refuses the file: the decoder reserves a
/// chunk's declared size before reading it. Empty data chunks are dropped (`cleaned`): they
/// carry no pixels, and the decoder copies from a null buffer when one comes first.
/// Anything else is left for the decoder to judge.
struct PngChunks {
  bool refused = false;
  std::optional<std::string> cleaned;
};

PngChunks checkPngChunks(std::string_view bytes) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  PngChunks out;
  if (bytes.substr(0, kSignature.size()) != kSignature) return out;
  size_t at = kSignature.size(), copied = 0;
  while (bytes.size() - at >= 12) {
    const uint32_t length = bigEndian32(bytes.data() + at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IEND") break;
    if (length > bytes.size() - at - 12) {
      out.refused = type == "IDAT";
      break;
    }
    if (length == 0 && type == "IDAT") {
      if (!out.cleaned) out.cleaned.emplace();
      out.cleaned->append(bytes.substr(copied, at - copied));
      copied = at + 12;
    }
    at += 12 + length;
  }
  if (out.cleaned) out.cleaned->append(bytes.substr(copied));
  return out;
}

}  // namespace

std::optional<DecodedImage> decodeImage(std::string_view bytes, int maxSide) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const PngChunks chunks = checkPngChunks(bytes);
  if (chunks.refused) return std::nullopt;
  if (chunks.cleaned) bytes = *chunks.cleaned;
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
