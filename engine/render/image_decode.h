#pragma once
// Decoding an image that came from outside (a downloaded promotion picture): the header is
// read first and an image larger than the caller allows is refused before any pixels are
// decoded, so a small file declaring a huge size cannot claim the memory.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace rf {

struct DecodedImage {
  int width = 0, height = 0;
  /// Four bytes a pixel, rows top first.
  std::vector<uint8_t> rgba;
};

/// PNG or JPEG bytes to RGBA; nothing when they are not an image or a side exceeds `maxSide`.
std::optional<DecodedImage> decodeImage(std::string_view bytes, int maxSide);

}  // namespace rf
