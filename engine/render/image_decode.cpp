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

#include <algorithm>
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
  while (bytes.size() - at >= 8) {
    const size_t left = bytes.size() - at;
    const uint32_t length = bigEndian32(bytes.data() + at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IEND") break;
    if (length == 0 && type == "IDAT") {
      if (!out.cleaned) out.cleaned.emplace();
      out.cleaned->append(bytes.substr(copied, at - copied));
      at += std::min<size_t>(12, left);
      copied = at;
      continue;
    }
    if (left < 12 || length > left - 12) {
      out.refused = type == "IDAT";
      break;
    }
    at += 12 + length;
  }
  if (out.cleaned) out.cleaned->append(bytes.substr(copied));
  return out;
}

/// False when a JPEG's Huffman table ("DHT" segment) counts more than 256 codes: the decoder
/// would write its code lengths past the end of their table. The markers are walked the way
/// the decoder meets them, through the entropy-coded data of each scan too.
bool jpegTablesFit(std::string_view bytes) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // The start marker, as any marker, may follow fill bytes (0xFF).
  size_t at = 0;
  while (at < bytes.size() && byte(at) == 0xFF) ++at;
  if (at == 0 || at == bytes.size() || byte(at) != 0xD8) return true;
  ++at;
  while (at + 4 <= bytes.size()) {
    if (byte(at) != 0xFF) {
      ++at;
      continue;
    }
    const unsigned char marker = byte(at + 1);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9) break;
    const size_t length = (size_t{byte(at + 2)} << 8) | byte(at + 3);
    if (marker == 0xC4) {
      // Tables are read while the segment's length lasts, each with its 16 counts even
      // past the segment's end; counts past the end of the file read as zero.
      long remaining = static_cast<long>(length) - 2;
      for (size_t table = at + 4; remaining > 0;) {
        size_t codes = 0;
        for (size_t i = 1; i <= 16 && table + i < bytes.size(); ++i) codes += byte(table + i);
        if (codes > 256) return false;
        table += 17 + codes;
        remaining -= static_cast<long>(17 + codes);
      }
    }
    at += 2 + length;
  }
  return true;
}

}  // namespace

std::optional<DecodedImage> decodeImage(std::string_view bytes, int maxSide) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const PngChunks chunks = checkPngChunks(bytes);
  if (chunks.refused || !jpegTablesFit(bytes)) return std::nullopt;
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
