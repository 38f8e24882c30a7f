#pragma once
// One HTTP GET with the limits an outside answer needs: HTTPS only (plain HTTP only to
// the loopback, for local services and tests), no redirects, a timeout for the whole
// request and a cap on the body, beyond which the transfer is broken off. Blocking: run it
// off the frame loop (see startHttpGet).

#include <cstddef>
#include <future>
#include <string>
#include <string_view>

namespace rf {

struct HttpRequest {
  std::string url;
  double timeoutSeconds = 5;
  size_t maxBodyBytes = 64 * 1024;
};

struct HttpResponse {
  enum class Status {
    Ok,       ///< an answer arrived (any HTTP status; see `code`)
    Refused,  ///< not sent: the address is not allowed
    Failed,   ///< no answer (connection, protocol)
    TimedOut,
    TooLarge,  ///< the body passed the cap and was broken off
  };
  Status status = Status::Failed;
  long code = 0;
  std::string body;
  /// Why there is no answer; never holds the address's query.
  std::string error;

  /// An answer with a 2xx status.
  bool success() const { return status == Status::Ok && code >= 200 && code < 300; }
};

/// Whether a request to `url` may be sent: https, or http to a loopback host
/// (localhost, 127.0.0.0/8, ::1). `why` gets the reason of a refusal.
bool httpUrlAllowed(std::string_view url, std::string* why = nullptr);

/// Sends the request and waits for the answer.
HttpResponse httpGet(const HttpRequest& request);

/// Runs httpGet on a thread of its own; poll the future from the frame loop.
std::future<HttpResponse> startHttpGet(HttpRequest request);

}  // namespace rf
