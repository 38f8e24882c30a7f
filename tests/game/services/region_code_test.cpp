/*
 * Checks that a country code is fetched over HTTP and stored in the player's data only when the
 * answer is usable. A lookup is started with start() and then completed either by finish(), which
 * waits, or by update() once per frame until pending() turns false. The tests answer from a local
 * server and read the result back through the player, whose stored code also decides whether a
 * request is made at all.
 */
#include "game/services/region_code.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/data_folder.h"
#include "engine/platform/key_value_store.h"
#include "game/player/player_persistent_data.h"
#include "tests/support/http_test_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace rf {
namespace {

// The player's data is built on the store and the folder, which both live in the temporary
// directory, so the order of declaration matters.
struct RegionCodeTest : ::testing::Test {
  testing::TempDir dir;
  DataFolder folder{dir.path()};
  KeyValueStore store{dir.path() / "prefs.db"};
  PlayerPersistentData player{store, folder};
  testing::HttpTestServer server;
};

TEST_F(RegionCodeTest, OnlyATwoLetterSuccessfulAnswerIsStored) {
  struct Case {
    const char* path;
    testing::HttpTestServer::Reply reply;
    std::string stored;
  };
  // Each refused row breaks one condition: /error has a good body but status 500, /digits a
  // success status but no letters, and /slow answers after 1.5 s against a timeout of 0.5 s.
  const Case cases[] = {
      {"/de", {200, "DE\n"}, "DE"},    {"/html", {200, "<!DOCTYPE html><html><body>DE</body></html>"}, ""},
      {"/error", {500, "DE"}, ""},     {"/three", {200, "DEU"}, ""},
      {"/digits", {204, "12"}, ""},    {"/huge", {200, std::string(10 * 1024 * 1024, 'D')}, ""},
      {"/slow", {200, "DE", 1.5}, ""},
  };
  for (const Case& c : cases) {
    server.route(c.path, c.reply);
    // A code left by the previous row would make start() refuse.
    player.setCountryCode("");
    RegionCode lookup(player, server.url(c.path), 0.5);
    ASSERT_TRUE(lookup.start()) << c.path;
    lookup.finish();
    EXPECT_EQ(player.CountryCode(), c.stored) << c.path;
    EXPECT_FALSE(lookup.pending());
  }
}

TEST_F(RegionCodeTest, TheAnswerIsTakenOnTheFrameLoopWithoutBlockingIt) {
  server.route("/de", {200, " fr \r\n", 0.3});
  RegionCode lookup(player, server.url("/de"), 2);
  ASSERT_TRUE(lookup.start());
  lookup.update(0);
  EXPECT_TRUE(lookup.pending()) << "the first frame must not wait for the answer";
  for (int i = 0; i < 200 && lookup.pending(); ++i) {
    // The answer arrives in real time, so the loop has to sleep; at 200 rounds of 10 ms it waits
    // about 2 s before giving up.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lookup.update(0.01f);
  }
  // Surrounding blanks and line ends are trimmed, but the letters keep their case.
  EXPECT_EQ(player.CountryCode(), "fr");
}

TEST_F(RegionCodeTest, NoRequestWithACodeStoredNoAddressOrAPlainRemoteAddress) {
  server.route("/de", {200, "DE"});
  testing::LogCapture log;
  player.setCountryCode("IT");
  EXPECT_FALSE(RegionCode(player, server.url("/de")).start());
  player.setCountryCode("");
  EXPECT_FALSE(RegionCode(player, "").start());
  EXPECT_FALSE(RegionCode(player, "http://geo.example/cc").start());
  // One error for three refusals: a stored code and an empty address are ordinary situations and
  // log none.
  EXPECT_EQ(log.errors(), 1) << "the refused address says why";
  EXPECT_EQ(server.requests(), 0);
  EXPECT_EQ(player.CountryCode(), "");
}

}  // namespace
}  // namespace rf
