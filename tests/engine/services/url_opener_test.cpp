/*
 * Checks which addresses may leave the game and how they reach the system's opener. A table first
 * fixes the address filter; then a real child process records its arguments in a temporary file,
 * which is read back and compared. The last test swaps the process for an in-memory recorder and
 * drives the services facade, so the rating and sharing calls can be checked without starting
 * anything.
 */
#include "engine/services/url_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/tarnel_bridge.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

// Spaces, line breaks and raw bytes outside ASCII are refused even after a good scheme; the same
// accented letter passes once it is percent-encoded.
TEST(UrlOpenerTest, OnlyHttpsAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://store.example/app?id=ragfall", true},
      {"http://store.example/app", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https://store.example/a b", false},
      {"https://store.example/\n--new-window", false},
      {"-https://store.example", false},
      {"https://store.example/caf\xc3\xa9", false},
      {"https://store.example/\xff\xfe", false},
      {"https://store.example/caf%C3%A9", true},
  };
  for (const Case& c : cases) EXPECT_EQ(httpsOnlyUrl(c.url), c.ok) << c.url;
}

TEST(UrlOpenerTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  testing::TempDir dir;
  const std::string record = (dir.path() / "argv.txt").string();
  ::setenv("RF_ARGV_RECORD", record.c_str(), 1);
  // The child inherits the environment, so the variable naming the record file has to be set
  // before open() starts it.
  SystemUrlOpener opener(ARGV_RECORDER);
  const std::string url = "https://store.example/app?id=1;touch${IFS}pwned&x=$(id)`id`";
  ASSERT_TRUE(opener.open(url));
  std::string text;
  // open() may return before the child has written its file, so the read is retried for up to 200
  // times 10 ms, about 2 seconds. An empty or absent file means not yet.
  for (int i = 0; i < 200 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  // A shell would split this address at the semicolon and ampersand and expand the rest. The
  // unchanged text with one line break shows a single, untouched argument.
  EXPECT_EQ(text, url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));

  EXPECT_FALSE(opener.open("http://store.example/app"));
  // A program that cannot be started makes open() return false.
  EXPECT_FALSE(SystemUrlOpener("/nonexistent/opener").open("https://store.example/app"));
  ::unsetenv("RF_ARGV_RECORD");
}

struct RecordingOpener : UrlOpener {
  bool open(std::string_view url) override {
    // Stores a string of its own, since the view may not outlive the call.
    opened.emplace_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

TEST(UrlOpenerTest, RatingOpensTheStorePageAndSharingGoesToWhoeverTakesTheScreen) {
  TarnelBridge services;
  RecordingOpener opener;
  services.setUrlOpener(&opener);
  services.RateGame();
  EXPECT_TRUE(opener.opened.empty()) << "no address set";
  services.storeUrl = "https://store.example/ragfall";
  services.Rate();
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://store.example/ragfall"});
  // Both calls count, although the first had no address and opened nothing.
  EXPECT_EQ(services.storePageOpens(), 2);

  services.ShareGame();  // nobody takes the screen: logged only
  int taken = 0;
  services.shareHandler = [&] { ++taken; };
  services.Share();
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(services.shareRequests(), 2);
}

}  // namespace
}  // namespace rf
