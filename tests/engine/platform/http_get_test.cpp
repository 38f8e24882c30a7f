/*
 * Checks which addresses may be fetched at all, and how a fetch reports its result. The address
 * rule is tested alone; the fetches then run against a local test server whose routes each provoke
 * one result, such as an oversized body or a late answer.
 */
#include "engine/platform/http_get.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/http_test_server.h"

namespace rf {
namespace {

using Status = HttpResponse::Status;

TEST(HttpGetTest, OnlyHttpsOrPlainHttpToTheLoopbackIsAllowed) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://geo.example/country", true},
      {"http://127.0.0.1:8080/cc", true},
      {"http://127.3.4.5/cc", true},
      {"http://localhost/cc", true},
      {"http://[::1]:9000/cc", true},
      {"http://geo.example/country", false},
      {"http://127.0.0.1.evil.example/cc", false},
      {"http://128.0.0.1/cc", false},
      {"ftp://geo.example/cc", false},
      {"file:///etc/passwd", false},
      {"not an address", false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(httpUrlAllowed(c.url, &why), c.allowed) << c.url;
    EXPECT_EQ(why.empty(), c.allowed) << c.url;
  }
}

TEST(HttpGetTest, AnswersStatusesTimeoutsAndOversizedBodies) {
  testing::HttpTestServer server;
  server.route("/ok", {200, "DE\n"});
  server.route("/error", {500, "DE"});
  server.route("/big", {200, std::string(1 << 20, 'x')});
  server.route("/slow", {200, "DE", 1.0});

  HttpResponse ok = httpGet({server.url("/ok"), 2, 64});
  EXPECT_EQ(ok.status, Status::Ok);
  EXPECT_TRUE(ok.success());
  EXPECT_EQ(ok.body, "DE\n");

  HttpResponse error = httpGet({server.url("/error"), 2, 64});
  // Status says only that an answer arrived; success() also looks at the code, so a 500 is Ok
  // without being a success.
  EXPECT_EQ(error.status, Status::Ok);
  EXPECT_EQ(error.code, 500);
  EXPECT_FALSE(error.success());

  // The last value limits the body: 1 MiB against 4096 bytes here, and nothing of it is kept.
  HttpResponse big = httpGet({server.url("/big"), 2, 4096});
  EXPECT_EQ(big.status, Status::TooLarge);
  EXPECT_TRUE(big.body.empty());

  // The route waits 1 second and the request only 0.2.
  HttpResponse slow = httpGet({server.url("/slow"), 0.2, 64});
  EXPECT_EQ(slow.status, Status::TimedOut);
  EXPECT_FALSE(slow.success());

  const int sent = server.requests();
  HttpResponse refused = httpGet({"http://geo.example/cc", 2, 64});
  EXPECT_EQ(refused.status, Status::Refused);
  EXPECT_EQ(server.requests(), sent);
}

TEST(HttpGetTest, NoServerListeningIsAFailureNotAHang) {
  HttpResponse r = httpGet({"http://127.0.0.1:1/cc", 1, 64});
  EXPECT_EQ(r.status, Status::Failed);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace rf
