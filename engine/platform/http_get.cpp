/*
 * Fetches one address with libcurl under a time limit and a size limit, and sorts the outcome into
 * a Status. httpGet asks httpUrlAllowed before anything is sent, then blocks while writeBody
 * collects the answer in the response through a Sink. startHttpGet runs the same call on another
 * thread. The body is kept only when the status is Ok.
 */
#include "engine/platform/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace rf {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool loopbackHost(const std::string& host) {
  const std::string h = lower(host);
  if (h == "localhost" || h == "::1" || h == "[::1]") return true;
  // 127.0.0.0/8 written as a dotted quad.
  if (h.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : h) {
    if (c == '.')
      ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
  }
  return dots == 3;
}

void globalInit() {
  static std::once_flag once;
  // Requests may start on several threads at once; call_once makes the others wait until the
  // set-up is done.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string* body;
  size_t cap;
  bool overflow = false;
};

size_t writeBody(char* data, size_t size, size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * n;
  // Tested before appending, so the body never passes the cap: with 60000 bytes held and a cap of
  // 65536, a chunk of 16384 is dropped whole. Exactly the cap is still accepted.
  if (sink->body->size() + bytes > sink->cap) {
    sink->overflow = true;
    return 0;  // breaks the transfer off
  }
  sink->body->append(data, bytes);
  return bytes;
}

}  // namespace

bool httpUrlAllowed(std::string_view url, std::string* why) {
  CURLU* u = curl_url();
  const std::string text(url);
  bool ok = false;
  std::string reason;
  // With no flags set libcurl does not guess a scheme, so "localhost/x" is refused here.
  if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    reason = "not an address";
  } else {
    char* scheme = nullptr;
    char* host = nullptr;
    // A part that cannot be read leaves its pointer null, which becomes an empty string below and
    // leads to a refusal.
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    const std::string s = scheme ? lower(scheme) : "";
    const std::string h = host ? host : "";
    if (s == "https")
      ok = !h.empty();
    else if (s == "http")
      ok = loopbackHost(h);
    if (!ok) reason = s == "http" ? "plain http is only allowed to the loopback" : "only https addresses are allowed";
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  if (why) *why = reason;
  return ok;
}

HttpResponse httpGet(const HttpRequest& request) {
  HttpResponse r;
  if (!httpUrlAllowed(request.url, &r.error)) {
    r.status = HttpResponse::Status::Refused;
    return r;
  }
  globalInit();
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "no HTTP client";
    return r;
  }
  Sink sink{&r.body, request.maxBodyBytes};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Only the first address was checked, so a redirect is not followed; it comes back as Ok with
  // its 3xx code.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for timeouts, which would be unsafe on the threads of
  // startHttpGet.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // 2.5 s becomes 2500 ms; libcurl takes 0 as no time limit for the transfer.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
  // Stops early when the server announces the size; writeBody catches bodies whose size is not
  // known beforehand.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.code);
  curl_easy_cleanup(curl);
  if (rc == CURLE_OK) {
    r.status = HttpResponse::Status::Ok;
  } else if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
    r.status = HttpResponse::Status::TooLarge;
    r.error = "body larger than " + std::to_string(request.maxBodyBytes) + " bytes";
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    r.status = HttpResponse::Status::TimedOut;
    r.error = "timed out";
  } else {
    r.error = curl_easy_strerror(rc);
  }
  // Drops whatever part had arrived before a failure, so callers never see a cut-off body.
  if (r.status != HttpResponse::Status::Ok) r.body.clear();
  return r;
}

std::future<HttpResponse> startHttpGet(HttpRequest request) {
  // The request is moved into the task, so the caller's copy may go away. Destroying the future
  // waits for the request to finish, so keep it until it is ready.
  return std::async(std::launch::async, [req = std::move(request)] { return httpGet(req); });
}

}  // namespace rf
