#include "web/WebClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kDefaultTimeoutSeconds = 10.f;
constexpr float kMaxTimeoutSeconds = 3600.f;
constexpr const char* kShutDownError = "web client shut down";
constexpr const char* kOfflineError = "network down";
constexpr const char* kBodyTooLargeError = "reply body over 1 MiB";
constexpr const char* kAllowedProtocols = "http,https";

// One request the worker runs; owned by the worker alone.
struct Transfer {
  std::shared_ptr<WebRequest> request;
  CURL* easy = nullptr;
  std::string body;
  bool overflow = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->body.size() + bytes > WebClient::kMaxBodyBytes) {
    transfer->overflow = true;
    return 0;  // a short write makes curl end the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t, curl_off_t) {
  if (downTotal > 0) {
    auto* transfer = static_cast<Transfer*>(user);
    const double share = static_cast<double>(downNow) / static_cast<double>(downTotal);
    transfer->request->SetProgress(static_cast<float>(std::clamp(share, 0.0, 1.0)));
  }
  return 0;
}

}  // namespace

struct WebClient::Impl {
  struct Pending {
    std::shared_ptr<WebRequest> request;
    Clock::time_point deadline;
  };
  struct Finished {
    std::shared_ptr<WebRequest> request;
    WebRequest::Result result;
  };

  Logger log;
  CURLM* multi = nullptr;
  std::thread worker;

  // Main thread only.
  bool offline = false;
  bool shutDown = false;

  std::mutex mutex;  // guards the three below
  std::vector<Pending> pending;
  std::deque<Finished> finished;
  bool stopping = false;

  void Finish(std::shared_ptr<WebRequest> request, WebRequest::Result result) {
    std::lock_guard lock(mutex);
    finished.push_back({std::move(request), std::move(result)});
  }

  void FailAtOnce(std::shared_ptr<WebRequest> request, const char* error) {
    WebRequest::Result result;
    result.error = error;
    Finish(std::move(request), std::move(result));
  }

  void Run();
  void Begin(Pending& item, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active);
  void End(Transfer& transfer, CURLcode code);
};

void WebClient::Impl::Run() {
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
  for (;;) {
    std::vector<Pending> incoming;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      incoming.swap(pending);
    }
    for (auto& item : incoming) Begin(item, active);

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      auto it = active.find(easy);
      curl_multi_remove_handle(multi, easy);
      if (it != active.end()) {
        End(*it->second, code);
        active.erase(it);
      }
      curl_easy_cleanup(easy);
    }
    // Returns early on curl_multi_wakeup (a new request or shutdown) and on curl's own time-outs.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }

  // Shutting down: abort what is in flight without waiting for any time-out.
  for (auto& [easy, transfer] : active) {
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    FailAtOnce(std::move(transfer->request), kShutDownError);
  }
  std::vector<Pending> rest;
  {
    std::lock_guard lock(mutex);
    rest.swap(pending);
  }
  for (auto& item : rest) FailAtOnce(std::move(item.request), kShutDownError);
}

void WebClient::Impl::Begin(Pending& item, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active) {
  // The time-out counts from the Get call, not from when the worker got to it.
  const auto remaining =
      std::chrono::duration_cast<std::chrono::milliseconds>(item.deadline - Clock::now()).count();
  const long timeoutMs = static_cast<long>(std::max<decltype(remaining)>(remaining, 1));

  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(item.request);
  CURL* easy = curl_easy_init();
  if (!easy) {
    FailAtOnce(std::move(transfer->request), "cannot create a curl handle");
    return;
  }
  transfer->easy = easy;

  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, transfer->request->Url().c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
  set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
#else
  set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
#if LIBCURL_VERSION_NUM >= 0x075700
  // Lets an abort during name resolution leave the resolver thread behind instead of joining it.
  set(CURLOPT_QUICK_EXIT, 1L);
#endif
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set(CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  set(CURLOPT_TIMEOUT_MS, timeoutMs);
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  set(CURLOPT_USERAGENT, "brawlyard");
  set(CURLOPT_WRITEFUNCTION, &OnWrite);
  set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(transfer.get()));
  set(CURLOPT_ERRORBUFFER, transfer->errorText);
  if (!ok || curl_multi_add_handle(multi, easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    FailAtOnce(std::move(transfer->request), "cannot set up the request");
    return;
  }
  active.emplace(easy, std::move(transfer));
}

void WebClient::Impl::End(Transfer& transfer, CURLcode code) {
  WebRequest::Result result;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
  if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = kBodyTooLargeError;
  } else if (code != CURLE_OK) {
    result.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
  } else {
    result.body = std::move(transfer.body);
  }
  Finish(std::move(transfer.request), std::move(result));
}

void WebClient::GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK)
      std::fprintf(stderr, "web: curl_global_init failed: %s\n", curl_easy_strerror(code));
  });
}

WebClient::WebClient(Logger log) : impl_(std::make_unique<Impl>()) {
  impl_->log =
      log ? std::move(log) : [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  GlobalInit();
  impl_->multi = curl_multi_init();
  if (!impl_->multi) {
    impl_->log("web: cannot create the curl multi handle; every request will fail");
    impl_->shutDown = true;
    return;
  }
  impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

WebClient::~WebClient() {
  Shutdown();
  // Never delivered now: drop their callbacks, which may hold the request itself.
  for (auto& item : impl_->finished) item.request->OnDone(nullptr);
}

std::shared_ptr<WebRequest> WebClient::Get(std::string url, float timeoutSeconds) {
  auto request = std::make_shared<WebRequest>(std::move(url));
  if (impl_->shutDown) {
    impl_->FailAtOnce(request, kShutDownError);
    return request;
  }
  if (impl_->offline) {
    impl_->FailAtOnce(request, kOfflineError);
    return request;
  }
  // Curl reads 0 as "no time-out", and a float beyond long's range does not convert.
  if (!(timeoutSeconds > 0.f) || !std::isfinite(timeoutSeconds)) {
    impl_->log("web: time-out " + std::to_string(timeoutSeconds) + " s for " + request->Url() +
               " is unusable, using " + std::to_string(static_cast<int>(kDefaultTimeoutSeconds)) + " s");
    timeoutSeconds = kDefaultTimeoutSeconds;
  } else if (timeoutSeconds > kMaxTimeoutSeconds) {
    impl_->log("web: time-out " + std::to_string(timeoutSeconds) + " s for " + request->Url() +
               " is too long, using " + std::to_string(static_cast<int>(kMaxTimeoutSeconds)) + " s");
    timeoutSeconds = kMaxTimeoutSeconds;
  }
  const auto timeout =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(timeoutSeconds));
  {
    std::lock_guard lock(impl_->mutex);
    impl_->pending.push_back({request, Clock::now() + timeout});
  }
  curl_multi_wakeup(impl_->multi);
  return request;
}

void WebClient::Poll() {
  std::deque<Impl::Finished> ready;
  {
    std::lock_guard lock(impl_->mutex);
    ready.swap(impl_->finished);
  }
  // Delivered outside the lock: a callback may start a new request, which waits for the next Poll.
  for (auto& item : ready) item.request->Deliver(std::move(item.result));
}

void WebClient::SetOffline(bool offline) {
  impl_->offline = offline;
}

bool WebClient::IsOffline() const {
  return impl_->offline;
}

void WebClient::Shutdown() {
  if (!impl_->worker.joinable()) {
    impl_->shutDown = true;
    return;
  }
  impl_->shutDown = true;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  curl_multi_wakeup(impl_->multi);
  impl_->worker.join();
  curl_multi_cleanup(impl_->multi);
  impl_->multi = nullptr;
}

}  // namespace eng
