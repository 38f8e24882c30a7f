/*
 * Serves preset replies over a loopback socket from one background thread, which polls for a
 * connection, reads the request head, looks up the path and sends the reply before accepting the
 * next client. The route table is shared with the calling thread under a mutex, while the stop
 * flag and the request counter are atomic.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace rf::testing {

HttpTestServer::HttpTestServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname() below reads back which one.
  addr.sin_port = 0;
  ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listenFd_, 8);
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, since serve() uses the listening socket at once.
  thread_ = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer() {
  stop_ = true;
  // Joined before the close, because the thread polls this descriptor until it ends.
  thread_.join();
  ::close(listenFd_);
}

void HttpTestServer::route(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(reply);
}

std::string HttpTestServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::serve() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms timeout bounds how long an idle server takes to notice stop_.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    answer(fd);
    ::close(fd);
  }
}

void HttpTestServer::answer(int fd) {
  std::string request;
  char buf[2048];
  // The head may arrive in several reads, so they are joined until the blank line that ends it.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    request.append(buf, static_cast<size_t>(n));
  }
  ++requests_;
  // The path lies between the first two spaces: "GET /cc HTTP/1.1" gives start 4 and "/cc". A
  // query string stays part of it and must match the route too.
  const size_t start = request.find(' ') + 1;
  const std::string path = request.substr(start, request.find(' ', start) - start);
  Reply reply{404, "not found"};
  {
    // The reply is copied out, so the lock is not held during the delay or the send.
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = routes_.find(path); it != routes_.end()) reply = it->second;
  }
  // Waits in short steps so a stopping server does not hang on a slow reply.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(reply.delaySeconds);
  while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) +
                    " X\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reply.body.size()) +
                    "\r\nConnection: close\r\n\r\n" + reply.body;
  size_t sent = 0;
  while (sent < out.size()) {
    // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE.
    const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client broke the transfer off
    sent += static_cast<size_t>(n);
  }
}

}  // namespace rf::testing
