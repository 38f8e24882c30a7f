#include "engine/render/image_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/file_bytes.h"

namespace rf {
namespace {

// The JPEG seeds of the image fuzz target double as fixtures: a gradient whose red rises
// left to right and green top to bottom, made by a stock encoder. A seed's first byte is
// the fuzz target's side limit, the rest the file.
std::string jpegSeed(const std::string& name) {
  const std::string bytes = testing::fileBytes(std::filesystem::path(RAGFALL_SOURCE_DIR) / "fuzz/corpus/image_decode" / name);
  return bytes.empty() ? bytes : bytes.substr(1);
}

TEST(ImageDecodeTest, JpegVariantsDecodeToTheirSizeAndColours) {
  struct Case {
    const char* file;
    int width, height;
    bool gray;
  };
  const Case cases[] = {
      {"jpeg_base.bin", 8, 8, false},
      {"jpeg_prog.bin", 13, 9, false},
      {"jpeg_gray.bin", 8, 8, true},
      {"jpeg_420_rst.bin", 13, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = jpegSeed(c.file);
    ASSERT_FALSE(bytes.empty());
    std::optional<DecodedImage> image = decodeImage(bytes, 16);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    ASSERT_EQ(image->rgba.size(), static_cast<size_t>(c.width * c.height * 4));
    auto px = [&](int x, int y, int channel) { return int{image->rgba[(y * c.width + x) * 4 + channel]}; };
    const int right = c.width - 1, bottom = c.height - 1;
    // Lossy, so only the broad shape: dark on the left, bright red on the right.
    EXPECT_LT(px(0, 0, 0), 90);
    EXPECT_GT(px(right, 0, 0), 160);
    EXPECT_EQ(px(0, 0, 3), 255);
    if (c.gray) {
      EXPECT_NEAR(px(right, bottom, 0), px(right, bottom, 1), 2);
    } else {
      EXPECT_LT(px(0, 0, 1), 90) << "green starts low at the top";
      EXPECT_GT(px(0, bottom, 1), 150) << "and is high at the bottom";
    }
    EXPECT_FALSE(decodeImage(bytes, c.width - 1).has_value()) << "wider than allowed";
  }
}

}  // namespace
}  // namespace rf
