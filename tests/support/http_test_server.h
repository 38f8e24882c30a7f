#pragma once
// A small HTTP/1.1 server on the loopback for tests: each path answers with a status and a
// body, optionally after a delay. One thread serves one connection at a time.
//
//   HttpTestServer server;
//   server.route("/cc", {200, "DE\n"});
//   std::string url = server.url("/cc");

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace rf::testing {

class HttpTestServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    /// Seconds to wait before answering.
    double delaySeconds = 0;
  };

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  void route(const std::string& path, Reply reply);
  /// "http://127.0.0.1:<port><path>".
  std::string url(const std::string& path) const;
  int requests() const { return requests_; }

 private:
  void serve();
  void answer(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::map<std::string, Reply> routes_;
  std::thread thread_;
};

}  // namespace rf::testing
