#pragma once
// The real web client. On the desktop (WebClient.cpp): libcurl's multi interface on one worker thread
// owned by the client, started by the first request, which loads libcurl then (a library that cannot
// be loaded is one log line, and every request fails as when offline). In the browser
// (FetchWebClient.cpp): the browser's fetch, no thread. Requests are GETs over http or https only (the
// address may come from a setting, and a setting must not be able to read local files), follow at most
// 3 redirects, and keep at most 1 MiB of body. Finished requests wait in a queue until Poll delivers
// them on the main thread.
#include <functional>
#include <memory>
#include <string>

#include "web/WebRequest.h"

namespace eng {

class WebClient final : public IWebClient {
 public:
  using Logger = std::function<void(const std::string&)>;

  static constexpr size_t kMaxBodyBytes = 1024 * 1024;
  static constexpr long kMaxRedirects = 3;

  // Construct on the main thread; nothing is loaded or started yet. The logger takes bad-input lines
  // (an unusable time-out) and a library that cannot be loaded, on the main thread; by default they go
  // to stderr.
  explicit WebClient(Logger log = {});
#ifndef __EMSCRIPTEN__
  static constexpr const char* kCurlLibrary = "libcurl.so.4";
  // The same with libcurl loaded from `library` (a file name as dlopen takes it).
  WebClient(Logger log, std::string library);
#endif
  ~WebClient() override;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  std::shared_ptr<WebRequest> Get(std::string url, float timeoutSeconds) override;
  void Poll() override;
  void SetOffline(bool offline) override;
  bool IsOffline() const;

  // Aborts every request in flight (they fail with "web client shut down" on a later Poll) and joins
  // the worker at once: quitting never waits for a time-out. Later requests fail the same way.
  // Idempotent; the destructor calls it.
  void Shutdown();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
