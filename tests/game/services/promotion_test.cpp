/*
 * Checks the promotion button from fetching its picture to opening the promoted page, and the
 * decoder that the picture passes through. The fixture's load() points the manager at a route of a
 * local HTTP server, starts the request, completes it and reports whether a texture came out. The
 * decoder tests skip the network and pass decodeImage() PNG and JPEG bytes altered by hand.
 * Showing, hiding and counting clicks go through the services bridge, while a recording opener
 * stands in for the browser.
 */
#include "game/services/promotion_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/tarnel_bridge.h"
#include "engine/services/url_opener.h"
#include "tests/support/http_test_server.h"
#include "tests/support/log_capture.h"

namespace rf {
namespace {

/// A 2x2 red PNG, and the same file with its header claiming 20000x20000 pixels.
const std::string kSmallPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00\x00"
    "\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x84\x19\x60\x0c\x00\x47\xca"
    "\x07\xf9\x67\x59\x6e\xb7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74);
// The explicit length of 74 matters: built from the bare literal, the string would end at the
// first zero byte.
const std::string kHugePng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x06\x00\x00"
    "\x00\xe3\x70\x46\x39\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x84\x19\x60\x0c\x00\x47\xca"
    "\x07\xf9\x67\x59\x6e\xb7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    74);

// Keeps a copy of each address, since the string_view need not outlive the call, and reports
// success without opening anything.
struct RecordingOpener : UrlOpener {
  bool open(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

struct PromotionTest : ::testing::Test {
  PromotionTest() { services.setUrlOpener(&opener); }
  // True only when the request could start and its answer became a texture. finishLoading() has to
  // run before texture() is read, because LoadImage() just starts the request.
  bool load(const std::string& path, double timeout = 2) {
    promo.configure("https://promo.example/other-game", server.url(path), 108);
    if (!promo.LoadImage(timeout)) return false;
    promo.finishLoading();
    return promo.texture().has_value();
  }
  testing::HttpTestServer server;
  TarnelBridge services;
  RecordingOpener opener;
  // Declared last because it is built on services; members are constructed in this order and
  // destroyed in reverse.
  PromotionManager promo{services};
};

TEST_F(PromotionTest, OnlyASmallRealImageIsTaken) {
  server.route("/ok.png", {200, kSmallPng});
  server.route("/huge.png", {200, kHugePng});
  server.route("/page.png", {200, "<html>not a picture</html>"});
  server.route("/missing.png", {404, "gone"});
  server.route("/big.png", {200, std::string(3 * 1024 * 1024, 'x')});
  testing::LogCapture log;
  EXPECT_FALSE(load("/huge.png")) << "declared size over the cap";
  EXPECT_FALSE(load("/page.png"));
  EXPECT_FALSE(load("/missing.png"));
  EXPECT_FALSE(load("/big.png"));
  // The good picture comes after four refusals on the same manager, so a failed load must not
  // block a later one.
  ASSERT_TRUE(load("/ok.png"));
  EXPECT_EQ(promo.texture()->width, 2);
  // 2 x 2 pixels of 4 bytes each.
  EXPECT_EQ(promo.texture()->rgba.size(), 16u);
  EXPECT_EQ(promo.texture()->rgba[0], 0xFF);

  promo.configure("https://promo.example/other-game", "http://promo.example/i.png", 108);
  EXPECT_FALSE(promo.LoadImage()) << "plain http away from the loopback";
}

TEST(DecodeImageTest, AnImageWiderThanAllowedIsRefusedBeforeDecoding) {
  // The limit is inclusive: a picture 2 wide passes a limit of 2 and fails a limit of 1.
  EXPECT_TRUE(decodeImage(kSmallPng, 2).has_value());
  EXPECT_FALSE(decodeImage(kSmallPng, 1).has_value());
  // 40 bytes end 7 bytes into the data chunk, before its length and type are complete.
  EXPECT_FALSE(decodeImage(kSmallPng.substr(0, 40), 64).has_value()) << "cut short";
  EXPECT_FALSE(decodeImage("", 64).has_value());
}

TEST(DecodeImageTest, DataChunksAreCheckedBeforeDecoding) {
  // kSmallPng's chunks: signature (8), IHDR (25), IDAT (29), IEND (12).
  const std::string emptyData("\x00\x00\x00\x00IDAT\x35\xaf\x06\x1e", 12);
  // Offset 33 is the end of the header chunk (8 + 25) and 62 the end of the data chunk (33 + 29),
  // so substr() cuts exactly between chunks.
  const std::string first = kSmallPng.substr(0, 33) + emptyData + kSmallPng.substr(33);
  const std::string around = kSmallPng.substr(0, 33) + emptyData + kSmallPng.substr(33, 29) + emptyData +
                             kSmallPng.substr(62);
  for (const std::string* png : {&first, &around}) {
    std::optional<DecodedImage> image = decodeImage(*png, 2);
    ASSERT_TRUE(image.has_value());
    // PNG allows image data to be split over several chunks, so an empty one must leave the pixels
    // unchanged.
    EXPECT_EQ(image->rgba, decodeImage(kSmallPng, 2)->rgba);
  }
  EXPECT_FALSE(decodeImage(kSmallPng.substr(0, 33) + emptyData + kSmallPng.substr(62), 2).has_value())
      << "no pixels at all";
  // An empty first data chunk must not get the oversized header past the limit of 64.
  EXPECT_FALSE(decodeImage(kHugePng.substr(0, 33) + emptyData + kHugePng.substr(33), 64).has_value());

  // A data chunk declaring a gigabyte in a 74-byte file is refused: the decoder would
  // reserve the declared size before reading it.
  std::string overlong = kSmallPng;
  // A chunk begins with its four-byte length, so this overwrites the length of the data chunk at
  // offset 33 and leaves the rest of the file as it was.
  overlong.replace(33, 4, std::string("\x40\x00\x00\x00", 4));
  EXPECT_FALSE(decodeImage(overlong, 2).has_value());
}

TEST(DecodeImageTest, AJpegHuffmanTableOfMoreThan256CodesIsRefused) {
  // After fill bytes, the start marker and a table whose counts (cut off by the end of the
  // file) add up to 616: the decoder would write code lengths past its table.
  EXPECT_FALSE(decodeImage(std::string("\xff\xff\xd8\xff\xc4\x60\xb0\x00\x00\xd8\x00\x87\x05\xff\x05", 15), 64));
  std::string tables("\xff\xd8\xff\xc4\x00\x34\x00", 7);
  // The first table is valid, with 16 counts of 1 and 16 symbols. The second counts 255 + 2 = 257
  // codes, one over the limit, so each table of a segment has to be checked, not just the first.
  // The declared segment length of 52 covers both: 2 + 17 + 16 + 17.
  tables += std::string(16, '\x01') + std::string(16, 'x') + "\x10\xff\x02" + std::string(14, '\x00');
  EXPECT_FALSE(decodeImage(tables, 64)) << "second table of the segment";
}

TEST_F(PromotionTest, TheButtonShowsOnlyWhereAllowedAndATapOpensThePromotedPage) {
  server.route("/ok.png", {200, kSmallPng});
  ASSERT_TRUE(load("/ok.png"));
  // A loaded picture alone does not show the button; ShowPromotion() has to allow it as well.
  EXPECT_FALSE(promo.visible());
  services.ShowPromotion();
  EXPECT_TRUE(promo.visible());
  promo.click();
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://promo.example/other-game"});
  EXPECT_EQ(services.eventCount("click_cross_promotion"), 1);
  services.HidePromotion();
  EXPECT_FALSE(promo.visible());
}

TEST_F(PromotionTest, EachPositionCodePlacesTheButtonInItsCorner) {
  // Placement needs neither address nor picture, only the size of 100.
  promo.configure("", "", 100);
  struct Case {
    CrossPromotionPosition at;
    float x, y;
  };
  const Case cases[] = {{CrossPromotionPosition::TopLeft, 10, 10},
                        {CrossPromotionPosition::BottomLeft, 10, 1280 - 100 + 40},
                        {CrossPromotionPosition::TopRight, 720 - 100 - 10, 10},
                        {CrossPromotionPosition::BottomRight, 720 - 100 - 10, 1280 - 100 - 10}};
  // The button is drawn at three quarters of its size, 75 for 100, while the offsets from the
  // right and bottom edges use the full 100. On a 720 x 1280 screen the right-hand x is 610, and y
  // is 1220 at the bottom left but 1170 at the bottom right.
  for (const Case& c : cases) {
    promo.setPosition(c.at);
    const ui::Rect r = promo.buttonRect(720, 1280);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.w, 75);
    EXPECT_EQ(r.h, 75);
  }
}

}  // namespace
}  // namespace rf
