#include "engine/render/image_decode.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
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
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// After <cstdio>: the JPEG library's header needs FILE and size_t declared first.
#include <jpeglib.h>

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

bool isJpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

/// The JPEG library reports a damaged file through its error handler, which must not
/// return: it jumps back to the decoder, which gives up on the file.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf back;
};

[[noreturn]] void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1); }
void jpegQuiet(j_common_ptr, int) {}
void jpegNoMessage(j_common_ptr) {}

/// JPEG through libjpeg-turbo, which checks its entropy-coded data as it goes. The header
/// is read first, so a declared size over `maxSide` is refused before any pixel memory is
/// taken. Locals that change after the jump point live on the heap (`out`, `info`), as a
/// jump back leaves changed locals undefined.
std::optional<DecodedImage> decodeJpeg(std::string_view bytes, int maxSide) {
  auto out = std::make_unique<DecodedImage>();
  auto info = std::make_unique<jpeg_decompress_struct>();
  auto error = std::make_unique<JpegError>();
  info->err = jpeg_std_error(&error->mgr);
  error->mgr.error_exit = jpegFailed;
  error->mgr.emit_message = jpegQuiet;
  error->mgr.output_message = jpegNoMessage;
  if (setjmp(error->back)) {
    jpeg_destroy_decompress(info.get());
    return std::nullopt;
  }
  jpeg_create_decompress(info.get());
  jpeg_mem_src(info.get(), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(info.get(), TRUE) != JPEG_HEADER_OK || info->image_width == 0 || info->image_height == 0 ||
      info->image_width > static_cast<unsigned>(maxSide) || info->image_height > static_cast<unsigned>(maxSide)) {
    jpeg_destroy_decompress(info.get());
    return std::nullopt;
  }
  info->out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(info.get());
  out->width = static_cast<int>(info->output_width);
  out->height = static_cast<int>(info->output_height);
  out->rgba.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4, 0);
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = out->rgba.data() + static_cast<size_t>(info->output_scanline) * static_cast<size_t>(out->width) * 4;
    jpeg_read_scanlines(info.get(), &row, 1);
  }
  // A file cut short or with damaged data decodes with warnings (grey where data was
  // missing); such a file is refused like any damaged one.
  const bool damaged = error->mgr.num_warnings > 0;
  jpeg_finish_decompress(info.get());
  jpeg_destroy_decompress(info.get());
  if (damaged) return std::nullopt;
  return std::move(*out);
}

}  // namespace

std::optional<DecodedImage> decodeImage(std::string_view bytes, int maxSide) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  if (isJpeg(bytes)) return decodeJpeg(bytes, maxSide);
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
