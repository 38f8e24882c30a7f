// Downloaded images: the first byte picks the largest side the caller allows (1 to 256),
// the rest is the file. A decoded image stays within that side and holds exactly its
// pixels.
#include <cstdlib>

#include "engine/render/image_decode.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int maxSide = 1 + data[0];
  std::optional<rf::DecodedImage> image = rf::decodeImage(rf::fuzz::text(data + 1, size - 1), maxSide);
  if (!image) return 0;
  if (image->width <= 0 || image->height <= 0 || image->width > maxSide || image->height > maxSide) std::abort();
  if (image->rgba.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4) std::abort();
  return 0;
}
