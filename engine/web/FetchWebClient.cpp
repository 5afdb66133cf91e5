// The web client in the browser: the browser's own fetch (emscripten_fetch), no thread. Its callbacks
// run between frames; finished requests wait in a queue until Poll delivers them at the start of a
// frame, as on the desktop. The same rules: GETs over http or https only, at most 1 MiB of body, and
// any HTTP status is a reply (only a request that got no answer at all fails). The browser's own
// rules (same origin, CORS) decide which addresses a page can reach.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "web/WebClient.h"

namespace eng {

namespace {

constexpr float kDefaultTimeoutSeconds = 10.f;
constexpr float kMaxTimeoutSeconds = 3600.f;
constexpr const char* kShutDownError = "web client shut down";
constexpr const char* kOfflineError = "network down";
constexpr const char* kBodyTooLargeError = "reply body over 1 MiB";

bool AllowedScheme(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

struct WebClient::Impl {
  struct Finished {
    std::shared_ptr<WebRequest> request;
    WebRequest::Result result;
  };

  Logger log;
  bool offline = false;
  bool shutDown = false;
  std::unordered_map<emscripten_fetch_t*, std::shared_ptr<WebRequest>> active;
  std::deque<Finished> finished;

  void Finish(std::shared_ptr<WebRequest> request, WebRequest::Result result) {
    finished.push_back({std::move(request), std::move(result)});
  }

  // Both outcomes of a fetch. A fetch that was closed by Shutdown is no longer in `active`.
  static void OnEnd(emscripten_fetch_t* fetch) {
    auto* impl = static_cast<Impl*>(fetch->userData);
    auto it = impl->active.find(fetch);
    if (it == impl->active.end()) return;
    WebRequest::Result result;
    result.status = fetch->status;
    if (fetch->status == 0) {
      // No reply: refused, unreachable, timed out, or kept from the page by the browser's rules.
      result.error = fetch->statusText[0] ? fetch->statusText : "no reply";
    } else if (fetch->numBytes > kMaxBodyBytes) {
      result.error = kBodyTooLargeError;
    } else if (fetch->data && fetch->numBytes > 0) {
      result.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    impl->Finish(std::move(it->second), std::move(result));
    impl->active.erase(it);
    emscripten_fetch_close(fetch);
  }

  static void OnProgress(emscripten_fetch_t* fetch) {
    auto* impl = static_cast<Impl*>(fetch->userData);
    auto it = impl->active.find(fetch);
    if (it == impl->active.end() || fetch->totalBytes == 0) return;
    const double share =
        static_cast<double>(fetch->dataOffset + fetch->numBytes) / static_cast<double>(fetch->totalBytes);
    it->second->SetProgress(static_cast<float>(std::clamp(share, 0.0, 1.0)));
  }
};

WebClient::WebClient(Logger log) : impl_(std::make_unique<Impl>()) {
  impl_->log =
      log ? std::move(log) : [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

WebClient::~WebClient() {
  Shutdown();
  for (auto& item : impl_->finished) item.request->OnDone(nullptr);
}

std::shared_ptr<WebRequest> WebClient::Get(std::string url, float timeoutSeconds) {
  auto request = std::make_shared<WebRequest>(std::move(url));
  if (impl_->shutDown) {
    impl_->Finish(request, {0, {}, kShutDownError});
    return request;
  }
  if (impl_->offline) {
    impl_->Finish(request, {0, {}, kOfflineError});
    return request;
  }
  if (!AllowedScheme(request->Url())) {
    impl_->Finish(request, {0, {}, "only http and https addresses are fetched"});
    return request;
  }
  if (!(timeoutSeconds > 0.f) || !std::isfinite(timeoutSeconds)) {
    impl_->log("web: time-out " + std::to_string(timeoutSeconds) + " s for " + request->Url() +
               " is unusable, using " + std::to_string(static_cast<int>(kDefaultTimeoutSeconds)) + " s");
    timeoutSeconds = kDefaultTimeoutSeconds;
  } else if (timeoutSeconds > kMaxTimeoutSeconds) {
    impl_->log("web: time-out " + std::to_string(timeoutSeconds) + " s for " + request->Url() +
               " is too long, using " + std::to_string(static_cast<int>(kMaxTimeoutSeconds)) + " s");
    timeoutSeconds = kMaxTimeoutSeconds;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::lround(timeoutSeconds * 1000.f));
  attr.userData = impl_.get();
  attr.onsuccess = &Impl::OnEnd;
  attr.onerror = &Impl::OnEnd;
  attr.onprogress = &Impl::OnProgress;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, request->Url().c_str());
  if (!fetch) {
    impl_->Finish(request, {0, {}, "cannot start the request"});
    return request;
  }
  impl_->active.emplace(fetch, request);
  return request;
}

void WebClient::Poll() {
  std::deque<Impl::Finished> ready;
  ready.swap(impl_->finished);
  for (auto& item : ready) item.request->Deliver(std::move(item.result));
}

void WebClient::SetOffline(bool offline) {
  impl_->offline = offline;
}

bool WebClient::IsOffline() const {
  return impl_->offline;
}

void WebClient::Shutdown() {
  impl_->shutDown = true;
  auto active = std::move(impl_->active);
  impl_->active.clear();
  for (auto& [fetch, request] : active) {
    emscripten_fetch_close(fetch);
    impl_->Finish(std::move(request), {0, {}, kShutDownError});
  }
}

}  // namespace eng
